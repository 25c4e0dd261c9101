// What the driver's pages say in an administrator's read-only view. A module of its
// own: the view itself is part of every page, these texts only of the pages that show them.

export const SIGNATURE_HELD = "The signature is held: this view is read only, so only the driver can sign.";
export const SEE_WHAT_COMES_AFTER = "See what comes after this";
export const POLICY_FOR_THE_DRIVER = "The policy opens only for the driver: opening it records that they have read it.";
export const FILM_NOT_RECORDED = "This view is read only: the film plays, but nothing about it is recorded.";
