// The product's brand and the addresses around it. The firm and the hosts are
// configuration: the service's own host, and those it answered on under its former names.

export const PRODUCT_NAME = "Vantrelle";
export const BRAND_MARK = { src: "/brand-mark.png", alt: "Vantrelle" } as const;

/** Opened in a new tab, without opener or referrer. */
export const NEW_TAB = { target: "_blank", rel: "noopener noreferrer" } as const;

export const LEGAL_PAGES = [
  { href: "/privacy", label: "Privacy" },
  { href: "/delete-account", label: "Delete account" },
] as const;

export const HANDBOOK = { href: "/handbook.html", label: "Help & handbook" } as const;
export const PRODUCT_PAGE = "/product.html";

export const CURRENT_HOST = "vantrelle.com";
export const CURRENT_ORIGIN = `https://${CURRENT_HOST}`;

export interface Firm {
  legalName: string;
  /** The lines of the postal address, first to last. */
  postalAddress: readonly string[];
  contactEmail: string;
}

/** The firm that runs the service, as the legal pages and the referral terms name it. */
export const FIRM: Firm = {
  legalName: "Vantrelle, Inc.",
  postalAddress: ["100 Example Street, Suite 100", "Phoenix, AZ 85001", "United States"],
  contactEmail: `support@${CURRENT_HOST}`,
};

export interface RetiredHost {
  name: string;
  host: string;
}

export const RETIRED_HOSTS: readonly RetiredHost[] = [
  { name: "Pommeray", host: "pommeray.com" },
  { name: "Marlowin", host: "marlowin.com" },
];

/** The desktop program's store page. */
export const DESKTOP_APP_STORE_URL = "https://apps.microsoft.com/detail/vantrelle-office";
