import { LoginPage } from "@/account/login-page";

export default function Page() {
  return <LoginPage />;
}
