import { MyFuelPage } from "@/fuel/my-fuel-page";

export default function Page() {
  return <MyFuelPage />;
}
