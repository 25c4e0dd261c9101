import { TrainingDetailPage } from "@/training/training-detail-page";

export default function Page() {
  return <TrainingDetailPage />;
}
