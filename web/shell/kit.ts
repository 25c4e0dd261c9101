// The shared page kit: what pages import instead of writing their own.

export * from "./brand";
export * from "./calendar";
export * from "./driver-file";
export * from "./fleet-time";
export * from "./formats";
export * from "./labels";
export * from "./renewals";
export * from "./section-landing";
export * from "./statuses";
// The API client's own: one way to read a whole list.
export { fetchAllPages } from "@/core/api-client";
