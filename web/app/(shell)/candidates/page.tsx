import { CandidatesPage } from "@/hiring/candidates-page";

export default function Page() {
  return <CandidatesPage />;
}
