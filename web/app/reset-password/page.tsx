import { ResetPasswordPage } from "@/account/reset-password-page";

export default function Page() {
  return <ResetPasswordPage />;
}
