import type { Metadata } from "next";
import { DELETE_TITLE, DeleteAccountPage } from "@/portals/delete-account-page";

export const metadata: Metadata = { title: DELETE_TITLE };

export default function Page() {
  return <DeleteAccountPage />;
}
