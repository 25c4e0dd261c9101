// /delete-account: how to have an account deleted, and what the rules make the company keep.

import { FIRM, PRODUCT_NAME } from "@/shell/brand";
import { FirmAddress, LegalPage, Section } from "./legal-parts";
import { RetentionTable } from "./retention-table";

export const DELETE_TITLE = `Delete your ${PRODUCT_NAME} account`;

const REQUEST_MAIL = `mailto:${FIRM.contactEmail}?subject=${encodeURIComponent("Delete my account")}&body=${encodeURIComponent(
  `Please delete my ${PRODUCT_NAME} account. I am writing from the address I sign in with.`,
)}`;

export function DeleteAccountPage() {
  return (
    <LegalPage title={DELETE_TITLE}>
      <Section id="how" title="How to ask for your account to be deleted">
        <p>{`Send us an e-mail from the address you sign in to ${PRODUCT_NAME} with, to ${FIRM.contactEmail}. Writing from that address is how we know the request is yours.`}</p>
        <p>
          <a className="button button-primary" href={REQUEST_MAIL}>
            E-mail us to delete my account
          </a>
        </p>
        <p>Or ask your company’s office.</p>
      </Section>

      <Section id="delete" title="What we delete">
        <ul>
          <li>Your sign-in: you can no longer sign in, on the web or on the phone.</li>
          <li>Your profile: your name, e-mail address and telephone number on the account.</li>
          <li>The phone and app settings and the tokens that kept you signed in.</li>
          <li>Any other personal information about you that no rule requires your company to keep.</li>
        </ul>
      </Section>

      <Section id="keep" title="What we keep, and why">
        <p>The rules for trucking companies make them keep some records for a time after a driver leaves. Those records stay with the company until that time is over:</p>
        <RetentionTable />
        <p>Your name stays on the records that are kept, but they are no longer connected to a login, and nobody can sign in as you.</p>
      </Section>

      <Section id="when" title="When">
        <p>We answer a request as soon as we can and say when it is done. Records the rules make the company keep are deleted when their time is over.</p>
      </Section>

      <Section id="applicants" title="Applied for a job, but never had an account?">
        <p>
          Write to us the same way, from the address you gave on the application, and name the company you applied to. An application the company
          must keep stays until its time is over; the rest is deleted.
        </p>
      </Section>

      <Section id="some" title="Deleting only some of your information">
        <p>You can ask us, or your company’s office, to delete part of what is kept about you, such as a telephone number or a photo, without closing the account.</p>
      </Section>

      <Section id="questions" title="Questions">
        <p>{`${PRODUCT_NAME} is run by:`}</p>
        <FirmAddress />
      </Section>
    </LegalPage>
  );
}
