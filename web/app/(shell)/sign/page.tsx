import { SigningPage } from "@/signing/signing-page";

export default function Page() {
  return <SigningPage />;
}
