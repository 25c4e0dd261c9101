import { InterimMount } from "@/shell/interim-mount";

// The home page's main area stays empty until the dashboard; for now it opens a stored PDF.
export default function HomePage() {
  return <InterimMount />;
}
