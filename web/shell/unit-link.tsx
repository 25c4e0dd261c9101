"use client";

// A unit number as a link to the unit's page; inside another clickable element
// it is a focusable element with the link role, so that nothing is nested in a
// link or a button.

import Link from "next/link";
import { useRouter } from "next/navigation";
import type { KeyboardEvent, MouseEvent, ReactNode } from "react";

export interface UnitLinkProps {
  unitNumber: string;
  unitId?: string;
  children?: ReactNode;
  nested?: boolean;
  className?: string;
}

export function unitHref(unitNumber: string, unitId?: string): string {
  return unitId ? `/units/detail?id=${encodeURIComponent(unitId)}` : `/units/detail?number=${encodeURIComponent(unitNumber)}`;
}

export function UnitLink({ unitNumber, unitId, children, nested = false, className = "unit-link" }: UnitLinkProps) {
  const router = useRouter();
  const href = unitHref(unitNumber, unitId);
  const content = children ?? unitNumber;

  if (!nested) {
    return (
      <Link href={href} className={className} onClick={(event) => event.stopPropagation()}>
        {content}
      </Link>
    );
  }

  const go = (event: MouseEvent | KeyboardEvent) => {
    event.stopPropagation();
    event.preventDefault();
    router.push(href);
  };
  return (
    <span
      role="link"
      tabIndex={0}
      className={className}
      onClick={go}
      onKeyDown={(event) => {
        if (event.key === "Enter") go(event);
      }}
    >
      {content}
    </span>
  );
}
