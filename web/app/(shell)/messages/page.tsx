import { MessagesPage } from "@/messages/messages-page";

export default function Page() {
  return <MessagesPage />;
}
