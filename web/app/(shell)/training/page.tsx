import { TrainingPage } from "@/training/training-page";

export default function Page() {
  return <TrainingPage />;
}
