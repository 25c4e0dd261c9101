import { MyTutorialsPage } from "@/training/my-tutorials-page";

export default function Page() {
  return <MyTutorialsPage />;
}
