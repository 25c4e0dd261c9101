// Deployment settings of the sign-in pages. Next.js writes the NEXT_PUBLIC_
// variables into the bundle when the export is built; each must be read
// as a literal `process.env.NEXT_PUBLIC_…` for that to happen.

export interface DemoAccount {
  label: string;
  email: string;
}

// Shown only when the server says demo accounts are on.
export const DEMO_ACCOUNTS: readonly DemoAccount[] = [
  { label: "Admin", email: "admin@demo.vantrelle.com" },
  { label: "Manager", email: "manager@demo.vantrelle.com" },
  { label: "Dispatcher", email: "dispatcher@demo.vantrelle.com" },
  { label: "Driver", email: "driver@demo.vantrelle.com" },
];

/**
 * The one password the demo accounts share. It comes from the build only and
 * has no default: a build without it offers no demo accounts.
 */
export function demoPassword(): string {
  return process.env.NEXT_PUBLIC_DRUVO_DEMO_PASSWORD ?? "";
}

// The driver's phone app in its store, and the desktop program's installer.
export const DRIVER_APP_STORE_URL = "https://play.google.com/store/apps/details?id=com.vantrelle.driver";
export const DESKTOP_INSTALLER_PATH = "/downloads/pommeray-setup.exe";
