"use client";

// "/candidates": the candidates moved into the Recruiting folder of the Drivers page.

import Link from "next/link";
import { useRouter } from "next/navigation";
import { useEffect } from "react";
import { RECRUITING_HREF } from "./candidate-model";

export function CandidatesPage() {
  const router = useRouter();
  useEffect(() => {
    router.replace(RECRUITING_HREF);
  }, [router]);
  return (
    <div className="page">
      <p>
        Candidates are in <Link href={RECRUITING_HREF}>Drivers → Recruiting</Link>.
      </p>
    </div>
  );
}
