// The stand-in's service: the state every area keeps, and the answer to a request under
// /api/v1 from the areas' route table, after the sign-in, the read-only rule and the role
// are checked here, once.
import { DEFAULT_PASSWORD, PASSWORDS, USERS } from './fixture.mjs';
import { Sessions } from './sessions.mjs';
import { AuthStore, routes as authRoutes } from './auth.mjs';
import { routes as configRoutes } from './config.mjs';
import { UnitStore, routes as unitRoutes } from './units.mjs';
import { CombinationStore, routes as combinationRoutes } from './combinations.mjs';
import { CameraStore, routes as cameraRoutes } from './cameras.mjs';
import { AccountStore, routes as userRoutes } from './users.mjs';
import { routes as driverRoutes } from './drivers.mjs';
import { DocumentStore, routes as documentRoutes } from './documents.mjs';
import { BatchStore, routes as batchRoutes } from './batches.mjs';
import { TemplateStore, routes as templateRoutes } from './templates.mjs';
import { SigningStore, routes as signingRoutes } from './signing.mjs';
import { TrainingStore, routes as trainingRoutes } from './training.mjs';
import { AlertStore, routes as alertRoutes } from './alerts.mjs';
import { QuarroStore, routes as quarroRoutes } from './quarro.mjs';
import { RecordStore, routes as recordRoutes } from './records.mjs';
import { routes as costRoutes } from './costs.mjs';
import { FinancialsStore, routes as financialsRoutes } from './financials.mjs';
import { PayStore, routes as payRoutes } from './financials-pay.mjs';
import { OutboxStore, routes as outboxRoutes } from './outbox.mjs';
import { ContactStore, routes as contactRoutes } from './contacts.mjs';
import { MessageStore, routes as messageRoutes } from './messages.mjs';
import { PodStore, routes as podRoutes } from './pods.mjs';
import { AccidentStore, routes as accidentRoutes } from './accidents.mjs';
import { RoadsideStore, routes as roadsideRoutes } from './roadside.mjs';
import { HoursStore, routes as hoursRoutes } from './hours.mjs';
import { DispatchStore, routes as dispatchRoutes } from './dispatch.mjs';
import { CompanyStore, companyPaperSigning, routes as companyRoutes } from './company.mjs';
import { GeneratedPapers, generatedSigning, routes as generatedRoutes } from './company-papers.mjs';
import { QuickBooksConnection, routes as quickbooksRoutes } from './quickbooks.mjs';
import { CarrierSettings, routes as carrierSettingsRoutes } from './carrier-settings.mjs';
import { FuelStore, routes as fuelRoutes } from './fuel.mjs';
import { GeofenceStore, routes as geofenceRoutes } from './geofences.mjs';
import { ReferralStore, routes as referralRoutes } from './referrals.mjs';
import { PlatformStore, routes as platformRoutes } from './platform.mjs';
import { SignupStore, routes as signupRoutes } from './signup.mjs';
import { HiringStore, routes as hiringRoutes } from './hiring.mjs';
import { MvrStore, routes as mvrRoutes } from './mvr.mjs';
import { MvrcheckAccount, routes as mvrcheckRoutes } from './mvrcheck.mjs';
import { AlertRuleStore, routes as catalogRoutes } from './catalogs.mjs';
import { TextPhone, routes as textMessageRoutes } from './text-messages.mjs';
import { DashboardStore, routes as dashboardRoutes } from './dashboard.mjs';
import { RouteTable, forbidden, noRoute, readOnlyView, unauthorized } from './routes.mjs';

export const ROUTES = new RouteTable([
  ...authRoutes,
  ...configRoutes,
  ...unitRoutes,
  ...combinationRoutes,
  ...cameraRoutes,
  ...userRoutes,
  ...driverRoutes,
  ...documentRoutes,
  ...batchRoutes,
  ...templateRoutes,
  ...signingRoutes,
  ...trainingRoutes,
  ...alertRoutes,
  ...quarroRoutes,
  ...recordRoutes,
  ...costRoutes,
  ...financialsRoutes,
  ...payRoutes,
  ...outboxRoutes,
  ...contactRoutes,
  ...messageRoutes,
  ...podRoutes,
  ...accidentRoutes,
  ...roadsideRoutes,
  ...hoursRoutes,
  ...dispatchRoutes,
  ...companyRoutes,
  ...generatedRoutes,
  ...quickbooksRoutes,
  ...carrierSettingsRoutes,
  ...fuelRoutes,
  ...geofenceRoutes,
  ...referralRoutes,
  ...platformRoutes,
  ...signupRoutes,
  ...hiringRoutes,
  ...mvrRoutes,
  ...mvrcheckRoutes,
  ...catalogRoutes,
  ...textMessageRoutes,
  ...dashboardRoutes,
]);

export class Service {
  constructor({ password = DEFAULT_PASSWORD, accessTtlSeconds = 900, now = () => Date.now() } = {}) {
    this.now = now;
    this.users = USERS.map((user) => ({ ...user }));
    this.passwords = new Map(Object.entries({ ...PASSWORDS, 'office@stand-in.test': password }));
    this.sessions = new Sessions({ accessTtlMs: accessTtlSeconds * 1000, now });
    this.auth = new AuthStore(now);
    this.accounts = new AccountStore(now, this.users);
    this.documents = new DocumentStore(now);
    this.batches = new BatchStore(now);
    this.templates = new TemplateStore(now);
    this.signing = new SigningStore(now);
    this.training = new TrainingStore(now, this.templates);
    this.alerts = new AlertStore(now);
    this.quarro = new QuarroStore(now);
    this.financials = new FinancialsStore(now);
    this.pay = new PayStore(now);
    this.units = new UnitStore(now);
    this.combinations = new CombinationStore(now);
    this.cameras = new CameraStore(now);
    this.records = new RecordStore(now);
    this.outbox = new OutboxStore(now);
    this.contacts = new ContactStore(now);
    this.messages = new MessageStore(now);
    this.pods = new PodStore(now);
    this.accidents = new AccidentStore(now);
    this.roadside = new RoadsideStore(now);
    this.hours = new HoursStore(now);
    this.dispatch = new DispatchStore(now);
    this.company = new CompanyStore(now, this.documents);
    this.signing.papers.companyPaper = companyPaperSigning;
    this.generated = new GeneratedPapers(now);
    this.fuel = new FuelStore(now);
    this.geofences = new GeofenceStore(now);
    this.referrals = new ReferralStore(now);
    this.platform = new PlatformStore(now);
    // The programme's figures are the operators' defaults.
    this.referrals.program = this.platform.settings;
    this.signup = new SignupStore(now);
    this.hiring = new HiringStore(now);
    this.mvr = new MvrStore(now);
    // What the fleet may order follows its MVRcheck account.
    this.mvrcheck = new MvrcheckAccount(now);
    this.mvr.ordering = this.mvrcheck.ordering();
    this.signing.papers.generated = generatedSigning;
    this.quickbooks = new QuickBooksConnection(now);
    this.carrierSettings = new CarrierSettings(now);
    this.alertRules = new AlertRuleStore();
    this.textPhone = new TextPhone(now);
    this.dashboard = new DashboardStore();
    // A POD's photos go out through the outbox.
    this.outbox.pods = this.pods;
    this.outbox.register('pod', (photoId) => {
      const found = this.pods.photo(photoId);
      return found ? { fileName: `${photoId}.jpg`, bytes: found.photo.bytes, mimeType: found.photo.mimeType } : null;
    });
  }

  userById(id) {
    return this.users.find((user) => user.id === id) ?? null;
  }

  userByEmail(email) {
    const wanted = typeof email === 'string' ? email.trim().toLowerCase() : '';
    return this.users.find((user) => user.email === wanted) ?? null;
  }

  // Every secret handed out, with the id a record names it by: { secret, id }.
  secrets() {
    const tokens = [...this.sessions.tokens.entries()].map(([secret, token]) => ({ secret, id: token.id }));
    const links = [...this.auth.resetLinks.keys()].map((secret, n) => ({ secret, id: `reset-link-${n + 1}` }));
    const codes = [...this.auth.handoffCodes.keys()].map((secret, n) => ({ secret, id: `handoff-code-${n + 1}` }));
    const named = (map, kind) => [...map.keys()].map((secret, n) => ({ secret, id: `${kind}-${n + 1}` }));
    const outside = [
      ...named(this.referrals.sessions, 'referrer-token'),
      ...named(this.referrals.pending, 'referrer-link'),
      ...named(this.referrals.resets, 'referrer-reset-link'),
      ...named(this.platform.sessions, 'operator-token'),
      ...named(this.platform.resets, 'operator-reset-link'),
      ...named(this.signup.links, 'signup-link'),
    ];
    return [...tokens, ...links, ...codes, ...outside];
  }

  // The route for a request, or null: the server reads its body limit and its note hook.
  route(method, path) {
    return ROUTES.find(method, path)?.route ?? null;
  }

  // The answer { status, body } to a request under /api/v1; a file answer's body is a
  // Buffer with its `contentType` and `headers`. `upload` is { contentType, raw } of the body.
  answer({ method, path, body = {}, bearer = null, query = new URLSearchParams(), upload = null, headers = {} }) {
    const found = ROUTES.find(method, path);
    if (!found) return noRoute(method, path);
    const { route, params } = found;
    const request = {
      service: this,
      params,
      body,
      query,
      headers,
      bearer,
      upload: upload ?? { contentType: '', raw: Buffer.alloc(0) },
      token: null,
      me: null,
    };
    if (route.signIn) {
      request.token = this.sessions.validAccess(bearer);
      if (!request.token) return unauthorized();
      // A read-only view reads, and changes nothing, but for the few paths that say so.
      if (request.token.viewOf && !route.readOnlyView) return readOnlyView();
      request.me = this.userById(request.token.userId);
      if (route.roles && !route.roles.includes(request.me.role)) return forbidden();
    }
    return route.handler(request);
  }
}
