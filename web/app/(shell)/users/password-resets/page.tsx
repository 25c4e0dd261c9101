import { PasswordResetsPage } from "@/users/password-resets-page";

export default function Page() {
  return <PasswordResetsPage />;
}
