// The shared page kit: what pages import instead of writing their own.

export * from "./answer-records";
export * from "./brand";
export * from "./calendar";
export * from "./driver-file";
export * from "./error-text";
export * from "./fleet-time";
export * from "./form-values";
export * from "./formats";
export * from "./labels";
export * from "./renewals";
export * from "./section-landing";
export * from "./statuses";
// The API client's own: one way to read a whole list.
export { fetchAllPages } from "@/core/api-client";

// The pieces pages are drawn with.
export * from "./api-file";
export * from "./data-table";
export * from "./confirm-dialog";
export * from "./dialog";
export * from "./driver-select";
export * from "./file-drop";
export * from "./form-kit";
export * from "./page-notice";
export * from "./page-read";
export * from "./progress-bar";
export * from "./query";
export * from "./record-missing";
export * from "./renewal-form";
export * from "./shell-context";
export * from "./status-chip";
export * from "./use-list";
export * from "./visible-again";
