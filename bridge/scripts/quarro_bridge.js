// The Quarro bridge: installed at document start in every frame of the Quarro window. Only in
// the top frame of Quarro's own https page does it keep the sign-in headers of the page's
// GraphQL calls and run the desktop's read-only queries with them; elsewhere it does nothing.
(function () {
  "use strict";

  var HOST = __DRUVO_QUARRO_HOST__;
  var ENDPOINT = __DRUVO_QUARRO_ENDPOINT__;
  var NAME = "__druvoQuarroBridge";
  var MAX_JOBS = 10;
  var MAX_PAGES = 20;
  var MAX_QUERY = 32768;
  var MAX_ERRORS = 5;
  var MAX_MESSAGE = 300;
  var REQUEST_TIMEOUT_MS = 30000;

  function isTopFrame() {
    try {
      return window.top === window;
    } catch (_) {
      return false;
    }
  }

  if (!isTopFrame()) return;
  var pageLocation = window.location;
  if (pageLocation.protocol !== "https:" || pageLocation.host !== HOST) return;
  if (typeof window.fetch !== "function") return;
  if (Object.prototype.hasOwnProperty.call(window, NAME)) return;

  // Our own references, taken before any of the page's code runs: whatever the page replaces
  // later, the bridge's requests and its reading of their answers stay as they are.
  var apply = Reflect.apply;
  var nativeFetch = window.fetch;
  var readJson = JSON.parse;
  var writeJson = JSON.stringify;
  var hasOwn = Object.prototype.hasOwnProperty;
  var isArray = Array.isArray;
  var trim = String.prototype.trim;
  var sliceText = String.prototype.slice;
  var splitText = String.prototype.split;
  var lowerCase = String.prototype.toLowerCase;
  var charCodeAt = String.prototype.charCodeAt;
  var joinList = Array.prototype.join;
  var execPattern = RegExp.prototype.exec;
  var functionText = Function.prototype.toString;
  var numberText = Number.prototype.toString;
  var toText = String;
  var floor = Math.floor;
  var createObject = Object.create;
  var defineProperty = Object.defineProperty;
  var ownKeys = Object.keys;
  var NativeURL = window.URL;
  var NativeHeaders = window.Headers;
  var headersForEach = NativeHeaders && NativeHeaders.prototype.forEach;
  var NativeRequest = window.Request;
  var NativeAbortSignal = window.AbortSignal;
  var timedSignal = NativeAbortSignal && typeof NativeAbortSignal.timeout === "function" ? NativeAbortSignal.timeout : null;
  var responsePrototype = window.Response && window.Response.prototype;
  var responseText = responsePrototype && responsePrototype.text;
  var statusProperty = responsePrototype && Object.getOwnPropertyDescriptor(responsePrototype, "status");
  var responseStatus = statusProperty && statusProperty.get;

  // The trimmed query starts with the word query; mutation or subscription as a whole word.
  var QUERY_START = /^query(?![A-Za-z0-9_])/;
  var WRITE_WORD = /(?:^|[^A-Za-z0-9_])(?:mutation|subscription)(?![A-Za-z0-9_])/i;
  var BEARER = /^bearer\s*/i;
  var CREDENTIAL_MODES = ["include", "omit", "same-origin"];

  var endpointAddress = new NativeURL(ENDPOINT);
  var ENDPOINT_KEY = endpointAddress.origin + endpointAddress.pathname;

  var instance = apply(sliceText, apply(numberText, Math.random(), [36]), [2]) + apply(numberText, Date.now(), [36]);
  var kept = null; // {headers: name -> value, mode}: from Quarro's latest call with a sign-in
  var running = false;
  var finished = null;

  function own(value, name) {
    return value !== null && value !== undefined && apply(hasOwn, value, [name]);
  }

  function field(value, name) {
    return own(value, name) ? value[name] : undefined;
  }

  // Defined rather than assigned, so a name like __proto__ or a setter the page put on
  // Object.prototype cannot turn the write into something else.
  function put(target, name, value) {
    defineProperty(target, name, { value: value, writable: true, enumerable: true, configurable: true });
  }

  function append(list, value) {
    put(list, toText(list.length), value);
  }

  function matches(pattern, text) {
    return apply(execPattern, pattern, [text]) !== null;
  }

  function lower(text) {
    return apply(lowerCase, toText(text), []);
  }

  function isRecord(value) {
    return value !== null && typeof value === "object" && !isArray(value);
  }

  function isText(value) {
    return typeof value === "string" && value.length > 0;
  }

  // ---- Capturing the page's sign-in ----

  function isEndpoint(address) {
    try {
      var url = new NativeURL(address, pageLocation.href);
      return url.origin + url.pathname === ENDPOINT_KEY;
    } catch (_) {
      return false;
    }
  }

  function collectHeaders(into, headers) {
    if (headers === null || headers === undefined) return;
    if (typeof NativeHeaders === "function" && headers instanceof NativeHeaders) {
      apply(headersForEach, headers, [
        function (value, name) {
          put(into, lower(name), toText(value));
        },
      ]);
    } else if (isArray(headers)) {
      for (var i = 0; i < headers.length; i++) {
        var pair = headers[i];
        if (pair !== null && typeof pair === "object" && pair.length >= 2) put(into, lower(pair[0]), toText(pair[1]));
      }
    } else if (typeof headers === "object") {
      var names = ownKeys(headers);
      for (var j = 0; j < names.length; j++) put(into, lower(names[j]), toText(headers[names[j]]));
    }
  }

  function isSignInHeader(name) {
    return name === "authorization" || name === "x-organization-slug" || apply(sliceText, name, [0, 9]) === "x-client-";
  }

  function credentialMode(value) {
    for (var i = 0; i < CREDENTIAL_MODES.length; i++) {
      if (value === CREDENTIAL_MODES[i]) return value;
    }
    return null;
  }

  function capture(args) {
    try {
      var input = args[0];
      var options = args.length > 1 ? args[1] : undefined;
      var request = typeof NativeRequest === "function" && input instanceof NativeRequest ? input : null;
      var address = typeof input === "string" ? input : request ? request.url : toText(input);
      if (!isEndpoint(address)) return;

      var collected = createObject(null);
      if (request) collectHeaders(collected, request.headers);
      if (options !== null && options !== undefined) collectHeaders(collected, options.headers);
      if (!isText(field(collected, "authorization"))) return;

      var headers = createObject(null);
      var before = kept ? ownKeys(kept.headers) : [];
      for (var i = 0; i < before.length; i++) put(headers, before[i], kept.headers[before[i]]);
      var names = ownKeys(collected);
      for (var j = 0; j < names.length; j++) {
        if (isSignInHeader(names[j])) put(headers, names[j], collected[names[j]]);
      }

      var mode;
      if (options !== null && options !== undefined && options.credentials !== undefined) mode = options.credentials;
      else if (request) mode = request.credentials;
      else mode = kept ? kept.mode : null;
      kept = { headers: headers, mode: credentialMode(mode) };
    } catch (_) {
      // Quarro's own call goes ahead whatever happened here.
    }
  }

  // ---- Messages ----

  function describe(value) {
    try {
      var message = value !== null && (typeof value === "object" || typeof value === "function") ? value.message : undefined;
      if (message !== null && message !== undefined && toText(message) !== "") return toText(message);
      return toText(value);
    } catch (_) {
      return "Unknown error";
    }
  }

  function authorizationOf(signIn) {
    var value = signIn ? field(signIn.headers, "authorization") : undefined;
    return isText(value) ? value : null;
  }

  function replaceAll(text, secret) {
    return apply(joinList, apply(splitText, text, [secret]), ["[redacted]"]);
  }

  // Both the sign-in the page holds now and the one the run was started with, each as the whole
  // header value and as the bare token; longer ones first, so no half of one is left behind.
  function redact(text, signIn) {
    var secrets = [];
    var values = [authorizationOf(kept), authorizationOf(signIn)];
    for (var i = 0; i < values.length; i++) {
      if (values[i] === null) continue;
      append(secrets, values[i]);
      var found = apply(execPattern, BEARER, [values[i]]);
      var bare = found ? apply(sliceText, values[i], [found[0].length]) : values[i];
      if (bare.length >= 8) append(secrets, bare);
    }
    for (var j = 1; j < secrets.length; j++) {
      for (var k = j; k > 0 && secrets[k].length > secrets[k - 1].length; k--) {
        var longer = secrets[k];
        secrets[k] = secrets[k - 1];
        secrets[k - 1] = longer;
      }
    }
    for (var n = 0; n < secrets.length; n++) text = replaceAll(text, secrets[n]);
    return text;
  }

  function clip(value, signIn) {
    var text = redact(describe(value), signIn);
    if (text.length <= MAX_MESSAGE) return text;
    var end = MAX_MESSAGE - 1;
    // A cut between the halves of a surrogate pair would leave a lone half, which a strict
    // JSON reader on the desktop side refuses together with every result around it.
    var last = apply(charCodeAt, text, [end - 1]);
    if (last >= 0xd800 && last <= 0xdbff) end -= 1;
    return apply(sliceText, text, [0, end]) + "\u2026";
  }

  function failure(id, message) {
    return { id: id, ok: false, errors: [{ message: message }] };
  }

  // ---- Jobs ----

  function idOf(job) {
    var id = field(job, "id");
    return typeof id === "string" ? id : "";
  }

  function followablePage(page) {
    if (!isRecord(page)) return false;
    var path = field(page, "path");
    if (!isArray(path) || path.length === 0) return false;
    for (var i = 0; i < path.length; i++) {
      if (!isText(path[i])) return false;
    }
    var maxPages = field(page, "maxPages");
    return isText(field(page, "cursorVariable")) && typeof maxPages === "number" && maxPages >= 1;
  }

  function refusalOf(job) {
    if (!isRecord(job)) return "not a job";
    var query = field(job, "query");
    if (typeof query !== "string") return "no query";
    var trimmed = apply(trim, query, []);
    if (trimmed.length > MAX_QUERY) return "a query longer than this computer runs";
    if (!matches(QUERY_START, trimmed)) return "not a GraphQL query";
    if (matches(WRITE_WORD, trimmed)) return "it mentions mutation or subscription";
    var variables = field(job, "variables");
    if (variables !== null && variables !== undefined && !isRecord(variables)) return "variables that are not an object";
    var page = field(job, "page");
    if (page !== null && page !== undefined && !followablePage(page)) return "paging it cannot follow";
    return null;
  }

  // ---- Requests ----

  function readStatus(response) {
    return typeof responseStatus === "function" ? apply(responseStatus, response, []) : response.status;
  }

  function readBody(response) {
    return typeof responseText === "function" ? apply(responseText, response, []) : response.text();
  }

  async function ask(query, variables, signIn) {
    var headers = createObject(null);
    put(headers, "content-type", "application/json");
    var names = ownKeys(signIn.headers);
    for (var i = 0; i < names.length; i++) put(headers, names[i], signIn.headers[names[i]]);
    var init = createObject(null);
    put(init, "method", "POST");
    put(init, "headers", headers);
    put(init, "body", apply(writeJson, null, [{ query: query, variables: variables }]));
    put(init, "cache", "no-store");
    if (signIn.mode !== null) put(init, "credentials", signIn.mode);
    if (timedSignal) put(init, "signal", apply(timedSignal, NativeAbortSignal, [REQUEST_TIMEOUT_MS]));

    var response;
    try {
      response = await apply(nativeFetch, window, [ENDPOINT, init]);
    } catch (error) {
      return { ok: false, errors: [{ message: "Could not reach Quarro: " + clip(error, signIn) }] };
    }
    var status = readStatus(response);
    var body = null;
    try {
      body = apply(readJson, null, [await readBody(response)]);
    } catch (_) {
      body = null;
    }

    var graphql = isRecord(body);
    var errors = null;
    var listed = graphql ? field(body, "errors") : undefined;
    if (isArray(listed) && listed.length > 0) {
      errors = [];
      for (var j = 0; j < listed.length && j < MAX_ERRORS; j++) {
        var message = field(listed[j], "message");
        append(errors, { message: message === null || message === undefined ? "Unknown error" : clip(message, signIn) });
      }
    }
    var data = graphql ? field(body, "data") : undefined;
    var hasData = isRecord(data);

    var answer = { ok: status === 200 && graphql && errors === null && hasData, status: status };
    if (hasData) put(answer, "data", data);
    if (errors !== null) put(answer, "errors", errors);
    else if (status === 200 && !graphql) put(answer, "errors", [{ message: "Quarro answered with something that is not GraphQL." }]);
    else if (status === 200 && !hasData) put(answer, "errors", [{ message: "Quarro answered without any data." }]);
    return answer;
  }

  function resultOf(id, answer, data) {
    var result = { id: id, ok: answer.ok };
    var status = field(answer, "status");
    if (typeof status === "number") put(result, "status", status);
    if (data !== undefined) put(result, "data", data);
    if (own(answer, "errors")) put(result, "errors", answer.errors);
    return result;
  }

  function pagedResultOf(id, answer, data, pages, truncated) {
    var result = resultOf(id, answer, data);
    put(result, "pages", pages);
    put(result, "truncated", truncated);
    return result;
  }

  function connectionIn(data, path) {
    var at = data;
    for (var i = 0; i < path.length; i++) {
      if (at === null || typeof at !== "object") return null;
      at = field(at, path[i]);
    }
    return isRecord(at) ? at : null;
  }

  async function runJob(job, reason, signIn) {
    var id = idOf(job);
    try {
      if (reason !== null) return failure(id, "Refused by Vantrelle Desktop: " + reason + ".");
      var query = field(job, "query");
      var given = field(job, "variables");
      var variables = given === null || given === undefined ? {} : apply(readJson, null, [apply(writeJson, null, [given])]);
      var first = await ask(query, variables, signIn);
      var page = field(job, "page");
      if (page === null || page === undefined) return resultOf(id, first, field(first, "data"));

      var cap = floor(field(page, "maxPages"));
      if (cap > MAX_PAGES) cap = MAX_PAGES;
      if (!(cap >= 1)) cap = 1;
      var pages = 1;
      if (!first.ok) return pagedResultOf(id, first, field(first, "data"), 1, false);

      var path = field(page, "path");
      var cursorName = field(page, "cursorVariable");
      var firstData = field(first, "data");
      var connection = connectionIn(firstData, path);
      var info = connection ? field(connection, "pageInfo") : undefined;
      var last = first;
      while (connection && isArray(field(connection, "edges")) && info !== null && info !== undefined &&
             field(info, "hasNextPage") === true && pages < cap) {
        var cursor = field(info, "endCursor");
        if (cursor === null || cursor === undefined || cursor === field(variables, cursorName)) break;
        put(variables, cursorName, cursor);
        var answer = await ask(query, variables, signIn);
        pages += 1;
        if (!answer.ok) return pagedResultOf(id, answer, field(answer, "data"), pages, false);
        last = answer;
        var next = connectionIn(field(answer, "data"), path);
        if (!next || !isArray(field(next, "edges"))) {
          info = next ? field(next, "pageInfo") : undefined;
          break;
        }
        var edges = field(connection, "edges");
        var more = field(next, "edges");
        for (var i = 0; i < more.length; i++) append(edges, more[i]);
        info = field(next, "pageInfo");
        put(connection, "pageInfo", info);
      }
      var truncated = info !== null && info !== undefined && field(info, "hasNextPage") === true;
      return pagedResultOf(id, last, firstData, pages, truncated);
    } catch (error) {
      return failure(id, "The bridge failed: " + clip(error, signIn));
    }
  }

  async function runJobs(jobs, signIn) {
    var reasons = [];
    for (var i = 0; i < jobs.length; i++) append(reasons, refusalOf(jobs[i]));
    var results = [];
    for (var j = 0; j < jobs.length; j++) append(results, await runJob(jobs[j], reasons[j], signIn));
    return results;
  }

  async function runInBackground(jobs, signIn) {
    var results = null;
    try {
      results = await runJobs(jobs, signIn);
    } catch (error) {
      results = [];
      var message = "The bridge failed: " + clip(error, signIn);
      for (var i = 0; i < jobs.length; i++) append(results, failure(idOf(jobs[i]), message));
    } finally {
      finished = results;
      running = false;
    }
  }

  // ---- The bridge object ----

  function ready() {
    var auth = kept ? field(kept.headers, "authorization") : undefined;
    var slug = kept ? field(kept.headers, "x-organization-slug") : undefined;
    return {
      ready: isText(auth) && isText(slug),
      orgSlug: isText(slug) ? slug : null,
      host: toText(pageLocation.host),
      busy: running,
      instance: instance,
    };
  }

  function refused(error) {
    return { started: false, error: error };
  }

  function run(jobsJson) {
    try {
      if (running) return refused("Still reading from the last time.");
      if (!ready().ready) return refused("Quarro has not signed this page in yet.");
      var jobs;
      try {
        jobs = apply(readJson, null, [toText(jobsJson)]);
      } catch (_) {
        return refused("The jobs could not be read.");
      }
      if (!isArray(jobs)) return refused("The jobs are not a list.");
      if (jobs.length > MAX_JOBS) return refused("More jobs than this computer runs.");
      // The whole run uses the sign-in of this moment, whatever Quarro's page sends meanwhile.
      var headers = createObject(null);
      var names = ownKeys(kept.headers);
      for (var i = 0; i < names.length; i++) put(headers, names[i], kept.headers[names[i]]);
      var signIn = { headers: headers, mode: kept.mode };
      running = true;
      finished = null;
      runInBackground(jobs, signIn);
      return { started: true };
    } catch (error) {
      return refused("The bridge failed: " + clip(error, null));
    }
  }

  function take() {
    if (running) return null;
    var results = finished;
    finished = null;
    return results;
  }

  var wrapper = function fetch(resource) { // one named parameter, as the native one has
    capture(arguments);
    return apply(nativeFetch, window, arguments);
  };
  try {
    var nativeSource = apply(functionText, nativeFetch, []);
    defineProperty(wrapper, "toString", {
      value: function toString() {
        return nativeSource;
      },
    });
  } catch (_) {
    // The wrapper works without it.
  }
  try {
    window.fetch = wrapper;
  } catch (_) {
    return;
  }

  try {
    defineProperty(window, NAME, {
      value: Object.freeze({ ready: ready, run: run, take: take }),
      writable: false,
      configurable: false,
      enumerable: false,
    });
  } catch (_) {
    // Without the object the status script reports no bridge, so this page is never read.
  }
})();
