import { ContactsPage } from "@/outbox/contacts-page";

export default function Page() {
  return <ContactsPage />;
}
