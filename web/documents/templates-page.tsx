"use client";

export function TemplatesPage() {
  return null;
}
