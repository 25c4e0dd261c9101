// The one road from the pages to the service's server, and the keeper of the
// sign-in: the module pages import from. Its parts: credentials (where the
// sign-in is kept, and the store queue), session (tokens, user, sign-out),
// renewal (the one renewal slot), requests and paging.

import { apiUrl, credentialWrites, hasApiBase, initApiClient, setApiBase } from "./credentials";
import { fetchAllPages, listItems, queryString } from "./paging";
import { renewSession, takeRenewedSession } from "./renewal";
import { apiBlob, apiFetch, apiResponse, getConfig } from "./requests";
import { getAccessToken, getUser, logout, setTokens, setUser } from "./session";

export { apiUrl, credentialWrites, hasApiBase, initApiClient, setApiBase } from "./credentials";
export { fetchAllPages, listItems, queryString } from "./paging";
export { renewSession, takeRenewedSession, type RenewalOutcome } from "./renewal";
export { ApiError, RENEWAL_UNREACHABLE, SESSION_EXPIRED, apiBlob, apiFetch, apiResponse, getConfig } from "./requests";
export { getAccessToken, getUser, logout, setTokens, setUser } from "./session";

/** The whole client under one name. */
export const ApiClient = {
  initApiClient,
  setApiBase,
  hasApiBase,
  apiUrl,
  getAccessToken,
  setTokens,
  getUser,
  setUser,
  logout,
  renewSession,
  takeRenewedSession,
  credentialWrites,
  apiFetch,
  apiResponse,
  apiBlob,
  getConfig,
  queryString,
  listItems,
  fetchAllPages,
} as const;
