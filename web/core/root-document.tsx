// The shared style sheet comes before every module's, so that a page's own rule refines the
// shared one it builds on rather than losing to it.
import "./global.css";
import type { Metadata } from "next";
import type { ReactNode } from "react";
import { AppRoot } from "./app-root";
import { SITE_DESCRIPTION, SITE_TITLE, SOCIAL_IMAGE, siteOrigin } from "./site";
import { TEXT_SIZE_SCRIPT } from "./text-size-script";

export const rootMetadata: Metadata = {
  metadataBase: siteOrigin(),
  title: SITE_TITLE,
  description: SITE_DESCRIPTION,
  openGraph: {
    title: SITE_TITLE,
    description: SITE_DESCRIPTION,
    images: [SOCIAL_IMAGE],
  },
  twitter: {
    card: "summary_large_image",
    title: SITE_TITLE,
    description: SITE_DESCRIPTION,
    images: [SOCIAL_IMAGE.url],
  },
  icons: {
    icon: [
      { url: "/favicon.ico", sizes: "16x16" },
      { url: "/icon.png", sizes: "512x512", type: "image/png" },
    ],
    apple: [{ url: "/apple-icon.png", sizes: "180x180", type: "image/png" }],
  },
};

export function RootDocument({ children }: { children: ReactNode }) {
  return (
    // The text-size script sets the root font size before hydration.
    <html lang="en" suppressHydrationWarning>
      <head>
        <script dangerouslySetInnerHTML={{ __html: TEXT_SIZE_SCRIPT }} />
      </head>
      <body>
        <AppRoot>{children}</AppRoot>
      </body>
    </html>
  );
}
