// The handbook's chapters: the guide, read from the top, and the reference, a chapter per
// part of the application with each of its screens. Bodies are written as HTML.
import { SCREENS } from "./screens.mjs";

export const TITLE = "Vantrelle Handbook";
export const DESCRIPTION =
  "How to run a trucking company’s files on Vantrelle: setting up the company, the five kinds of account, connecting an ELD (or running without one), and every screen and control, one by one.";

const picture = (file, alt, caption) => ({ file, alt, caption });

const guide = [
  {
    rail: "▶",
    label: "For drivers",
    anchor: "drivers-first",
    heading: "If you drive a truck, this page is the whole manual",
    pictures: [
      picture("03-records-new.jpg", "The receipt page with the truck chosen and the camera button", "Sending a receipt: choose the truck, photograph the sheet, send."),
      picture("04-accidents.jpg", "The list of a driver’s own accidents", "My accidents: what you reported, and where it stands."),
      picture("05-my-documents.jpg", "A driver’s checklist of papers", "My documents: every paper of your file, and what is missing or running out."),
      picture("06-sign-id-s1.jpg", "A form waiting for the driver’s signature", "A form to sign: read it, sign in the box, send."),
      picture("07-alerts.jpg", "A driver’s alerts with a message from the office", "Alerts: the office’s messages and what is due on your truck."),
    ],
    html: `
<p>You need five things from Vantrelle, and all of them are on your phone: a walk-around before you roll, a photo of every receipt, a report when something happens, your papers, and the forms the office sends you to sign. The office sees what you send the moment it arrives.</p>
<h3>Getting in</h3>
<p>The office makes your account and tells you the address and the password it gave you. Sign in on the driver app, or on the web at the same address from any phone. Change the password the office gave you from <em>Your account</em>: until you do, the office still knows it.</p>
<h3>What you see when you sign in</h3>
<p>One column: a greeting, the big <strong>Send a receipt</strong> button, the question of which trailer you are pulling, the office’s phone, and cards for your truck, your hours, your papers, your tutorials and your alerts. Everything on it is yours alone; nobody else’s trucks or papers show.</p>
<h3>1 · Your walk-around</h3>
<p>Before a trip, open the inspection, go round the truck and trailer, and tick what is fine or mark what is not, with a photo. A defect goes to the office at once and stays on the truck until a repair is recorded against it.</p>
<h3>2 · A receipt</h3>
<p>Paid for a repair, a tire or a part? Press <strong>Send a receipt</strong>, choose the truck, and photograph the receipt — up to three sheets. The service reads it; check the work it found, add a note if you want, and send it in. No signal? The photos wait on the phone and go when it has one.</p>
{{picture:0}}
<h3>3 · An accident</h3>
<p>Stop, make everyone safe, call who needs calling. Then open <strong>Report an accident</strong>: where, when, what happened, photos and a short recording if you can. The office fills in the rest of the register afterwards.</p>
{{picture:1}}
<h3>4 · Your papers</h3>
<p><em>My documents</em> lists your file: licence, medical certificate, and the rest. A paper running out shows in amber, one that ran out in red. Photograph a renewed one straight into the list.</p>
{{picture:2}}
<h3>5 · Something to sign</h3>
<p>When the office sends you a form, it shows under <em>Sign</em>. Read it to the end, sign in the box with your finger, and send it. The signed copy goes into your file.</p>
{{picture:3}}
<h3>6 · Messages and alerts</h3>
<p>The office’s messages come to your alerts; press <strong>Got it</strong> so they know you read it. An urgent one is also texted to you. Warnings of weigh stations and inspection sites ahead come the same way.</p>
{{picture:4}}
<h3>If the trucks are yours</h3>
<p>If you own the trucks you drive for the company, you also see <em>My truck costs</em>: what the approved repairs of your own trucks have cost, by truck, by kind of work and by month.</p>`,
  },
  {
    rail: "01",
    label: "Before you start",
    anchor: "start",
    heading: "Before you start",
    pictures: [picture("01-login.jpg", "The sign-in page", "The sign-in page: one account, whichever way you come in.")],
    html: `
<p>Vantrelle keeps the files a trucking company must have ready for an auditor or an inspector: each driver’s qualification file, each truck’s and trailer’s paperwork and maintenance, the accident register, the roadside inspections, and the company’s own papers. It warns before something runs out, and it hands any of it over as one PDF.</p>
<p>Have these to hand before you set up: your USDOT number if you have one, a list of your trucks and trailers (unit number, VIN, plate), the names, phones and e-mail addresses of your drivers and office staff, and, if you use Motive, an administrator of your Motive account.</p>
<h3>Three ways in, one account</h3>
<p>The same account opens the web app in a browser, the driver app on an Android phone, and the Vantrelle desktop program on the office computer. Signing in on one does not sign you out of the others. The desktop program adds what a browser tab cannot: it files what your scanner saves, warns about what runs out even while its window is closed, and saves documents straight to a folder.</p>
{{picture:0}}`,
  },
  {
    rail: "02",
    label: "Creating your company",
    anchor: "company",
    heading: "Creating your company",
    pictures: [picture("02-signup.jpg", "The sign-up form", "Setting up a fleet: the company, then its first administrator.")],
    html: `
<p>Open <strong>New company? Set up your fleet</strong> on the sign-in page. Give the company’s name, its USDOT number if you have it, and where the office is — every date and expiration is read in that time zone. Then give yourself: you become the fleet’s first administrator.</p>
<p>Pressing <strong>Email me the link</strong> creates nothing. A link arrives by e-mail; opening it creates the company, its file store and your account. The link works once. If you ask again, only the newest link works.</p>
{{picture:0}}
<h3>Your first hour</h3>
<ol>
<li>Sign in and open <em>Settings</em>: set the pay period, the office phone the driver app calls, and the deletion PIN.</li>
<li>Connect Motive from <em>ELD connection</em>, or skip it and read chapter 05.</li>
<li>Add your trucks and trailers on <em>Units</em>, or let Motive bring them.</li>
<li>Make an account for each person on <em>Users</em>; a driver’s account starts his qualification file.</li>
<li>Open <em>Documents</em> and start filing what you already have. The list shows what is missing.</li>
</ol>`,
  },
  {
    rail: "03",
    label: "The five accounts",
    anchor: "accounts",
    heading: "The five kinds of account",
    pictures: [picture("23-account.jpg", "Your account page", "Your account: your details as the office keeps them, and your password.")],
    html: `
<p>Every person has one account, and each account has one role. The role decides which screens open and what can be changed there.</p>
<dl>
<dt>Administrator</dt><dd>Everything, including the settings, the users, the money and removing what was filed. The first account is one.</dd>
<dt>Manager</dt><dd>Runs the files and the people: approves records, hires, edits the catalogues. Not the deletion PIN or the ELD key.</dd>
<dt>Dispatcher</dt><dd>Runs the trucks: the dispatch board, hours, messages and the files, without the money, the users or the settings.</dd>
<dt>Driver</dt><dd>His own truck, papers, receipts, accidents, forms and alerts, and nothing of anyone else’s.</dd>
<dt>Auditor</dt><dd>A visitor who reads the documents, units and records and changes nothing.</dd>
</dl>
<h3>Who sees which screen</h3>
<p>The side menu lists only what your role may open. A link to a screen you may not open shows a short page saying so instead of the screen.</p>
<h3>What the table looks like on a screen</h3>
<table class="roles">
<thead><tr><th>Screen</th><th>Admin</th><th>Manager</th><th>Dispatcher</th><th>Driver</th><th>Auditor</th></tr></thead>
<tbody>
<tr><td>Documents</td><td>all</td><td>all</td><td>all</td><td>My documents</td><td>reads</td></tr>
<tr><td>Units and records</td><td>all</td><td>all</td><td>all</td><td>his truck</td><td>reads</td></tr>
<tr><td>Financials</td><td>all tabs</td><td>summary</td><td>—</td><td>—</td><td>—</td></tr>
<tr><td>Settings</td><td>all</td><td>some</td><td>—</td><td>—</td><td>—</td></tr>
<tr><td>Users</td><td>all</td><td>all</td><td>—</td><td>—</td><td>—</td></tr>
<tr><td>Dispatch board</td><td>all</td><td>all</td><td>all</td><td>—</td><td>—</td></tr>
</tbody>
</table>
<h3>What a narrowed screen actually looks like</h3>
<p>A driver opening <em>Units</em> sees his own truck, not the fleet; <em>Records</em> becomes his service history and <em>Documents</em> his own papers. An administrator can open a read-only view of a driver’s screens to see exactly that: a banner says whose view it is, nothing can be changed, and it ends by itself after 15 minutes.</p>
{{picture:0}}`,
  },
  {
    rail: "04",
    label: "Connecting Motive",
    anchor: "motive",
    heading: "Connecting Motive",
    html: `
<p>With your Motive account connected, vehicles, drivers, odometers, fault codes, trailers, inspection reports, hours of service and fuel arrive by themselves. An administrator makes an API key in Motive and pastes it on <em>ELD connection</em>; the service then sweeps Motive on its own schedule.</p>
<h3>Fetch everything again</h3>
<p>After a change in Motive you do not want to wait for, press <strong>Fetch everything again</strong> on <em>ELD connection</em>. It reads everything anew; the page says when it finished.</p>
<h3>Drivers are a decision, not an import</h3>
<p>Motive’s drivers do not become accounts by themselves. <em>Import drivers from Motive</em> lists every Motive driver beside the accounts you have: make accounts for the ones who drive for you, link one to an account that exists already, and undo a wrong link.</p>
<h3>Disconnecting</h3>
<p><strong>Forget the key</strong> stops the sweeps. What already arrived stays; drivers stop being warned through the ELD and odometers stop arriving, and the screens say so where it matters.</p>`,
  },
  {
    rail: "05",
    label: "Without an ELD",
    anchor: "nomotive",
    heading: "Running without an ELD",
    html: `
<p>Everything in Vantrelle works without an ELD. The link only saves typing.</p>
<h3>What is not there</h3>
<ul><li>Hours of service and the dispatch board’s hours column.</li><li>Odometers that update by themselves, fault codes and dashcam pictures.</li><li>Tank levels for the fuel check, and trailers found by the truck that pulls them.</li></ul>
<h3>What you do instead</h3>
<p>Drivers hand in their hours and mileage as they always have, and the office types them in: the odometer on the unit, a PM when it is done, a trailer on a truck on <em>Combinations</em>. Everything after that — warnings, files, PDFs — behaves exactly the same.</p>`,
  },
];

const reference = [
  { rail: "06", label: "Dashboard & alerts", anchor: "dashboard-alerts-and-owner-costs", heading: "Dashboard, alerts and owner costs" },
  { rail: "07", label: "Receipts & records", anchor: "receipts-and-the-maintenance-file", heading: "Receipts and the maintenance file" },
  { rail: "08", label: "Units & trailers", anchor: "units-trailers-combinations-and-alert-zones", heading: "Units, trailers, combinations and alert zones" },
  { rail: "09", label: "Documents & signing", anchor: "the-compliance-file-documents-upload-templates-a", heading: "The compliance file: documents, upload, templates and signing" },
  { rail: "10", label: "Driver files & audit", anchor: "driver-qualification-files-company-papers-and-th", heading: "Driver qualification files, company papers and the audit report" },
  { rail: "11", label: "Accidents & DOT", anchor: "accidents-and-dot-roadside-inspections", heading: "Accidents and DOT roadside inspections" },
  { rail: "12", label: "People & accounts", anchor: "users-roles-password-resets-candidates-and-motiv", heading: "Users, roles, password resets, candidates and Motive drivers" },
  { rail: "13", label: "Messages & sending", anchor: "messages-to-drivers-sending-documents-out-contac", heading: "Messages to drivers, sending documents out, contacts, calls and SMS" },
  { rail: "14", label: "Carrier settings", anchor: "the-carrier-settings-every-switch", heading: "The carrier settings, every switch" },
  { rail: "15", label: "The ELD link", anchor: "the-motive-eld-connection-and-everything-it-feed", heading: "The Motive (ELD) connection and everything it feeds" },
  { rail: "16", label: "The driver’s phone", anchor: "the-android-driver-app-screen-by-screen", heading: "The Android driver app, screen by screen" },
  { rail: "17", label: "Sign-up & visitors", anchor: "signing-up-the-confirmation-link-and-the-auditor", heading: "Signing up, the confirmation link and the auditor visitor account" },
].map((part) => ({ ...part, ...SCREENS[part.anchor] }));

const closing = [
  {
    rail: "18",
    label: "Beyond one fleet",
    anchor: "beyond",
    heading: "Beyond one fleet",
    html: `
<p>Each company on Vantrelle is its own fleet with its own files; nothing of one is seen from another. Two things reach past one fleet.</p>
<h3>The same fleet, seen twice</h3>
<p>A person who works for two companies has two accounts, one in each, and signs in to each separately. An owner-operator who drives for a company sees his own trucks’ costs there, and nothing else of the company’s money.</p>
<p>The referral program pays people who send other trucking companies to Vantrelle. Anyone signed in can join from <em>Refer &amp; earn</em>; people outside any fleet join at <code>/refer</code> with an account of their own. A referrer sees the names of the companies that signed up with the code, whether they pay and the commission — never their trucks, drivers or papers.</p>`,
  },
  {
    rail: "19",
    label: "Things that surprise people",
    anchor: "surprises",
    heading: "Things that surprise people",
    html: `
<ul>
<li><strong>Nothing is ever deleted outright.</strong> Documents and PODs are archived, withdrawn or marked, and a manager can put them back. Each change leaves a history line with who and when.</li>
<li><strong>The newest copy is not always the one that counts.</strong> The copy with the latest dates counts unless someone chose another by hand; the document shows which.</li>
<li><strong>Dates are the office’s dates.</strong> Every expiration is read in the fleet’s time zone, wherever the driver happens to be.</li>
<li><strong>A reset e-mail may never arrive.</strong> Do not wait on it: the office sets a new password from <em>Users</em> while the person is on the phone.</li>
<li><strong>A receipt read by the service still needs a person.</strong> The reading is a suggestion until a manager approves the record.</li>
<li><strong>The desktop program never moves your scans.</strong> It files each one once and leaves the folder as it was.</li>
</ul>`,
  },
];

export const CHAPTERS = [
  ...guide.map((part) => ({ ...part, list: "guide" })),
  ...[...reference, ...closing].map((part) => ({ ...part, list: "reference" })),
];
