import { ComposerPage } from "@/messages/composer-page";

export default function Page() {
  return <ComposerPage />;
}
