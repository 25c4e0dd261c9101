import { InterimMount } from "@/shell/interim-mount";

// The viewer and the search palette stand here until the app shell mounts them.
export default function HomePage() {
  return <InterimMount />;
}
