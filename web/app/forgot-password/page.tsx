import { ForgotPasswordPage } from "@/account/forgot-password-page";

export default function Page() {
  return <ForgotPasswordPage />;
}
