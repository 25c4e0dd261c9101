// /privacy: the privacy policy. Its text is part of the page itself, so it reads without
// the service.

import { PRODUCT_NAME } from "@/shell/brand";
import { FirmAddress, LegalPage, Section } from "./legal-parts";
import { RetentionTable } from "./retention-table";
import styles from "./legal.module.css";

const PROVIDERS: readonly [string, string][] = [
  ["Amazon Web Services", "Hosts the service in Oregon, in the United States: the servers (Lightsail), the stored files (S3), the backups, and the e-mail the service sends (SES)."],
  ["Anthropic", "Its AI reads the photos and scans you upload (receipts, documents, inspection reports), runs the phone assistant, and suggests categories for bank lines."],
  ["Twilio", "Sends and receives text messages and carries the company’s phone line, with its call recordings and speech-to-text."],
  ["Corvessa", "The service’s own gateway, which sends a company’s text messages from that company’s own Android phone."],
  ["Motive", "The ELD: the service only reads from it (hours, positions, odometers, inspection reports, cameras) and sends nothing to it."],
  ["MVRcheck (TazWorks)", "Driving records and pre-employment screening (PSP) reports, when the company orders them."],
  ["Google Maps Platform", "Place search and driving distance."],
  ["HERE and TomTom", "Driving distance for a truck of a given size and weight."],
  ["OpenStreetMap", "Map images and place names, and the search for repair shops through the Overpass API."],
];

export function PrivacyPage() {
  return (
    <LegalPage title="Privacy Policy">
      <Section id="short" title="The short version">
        <p className={styles.short}>We do not sell personal information, we do not show advertising, and we do not track you across other companies’ apps or websites.</p>
        <p>
          {`${PRODUCT_NAME} keeps the records a trucking company must keep about its drivers, its vehicles and its work. We collect what that takes, we use it to run the service for the company, and we keep it as long as the rules that apply to the company say it must be kept.`}
        </p>
      </Section>

      <Section id="who" title="Who we are">
        <p>{`${PRODUCT_NAME} is run by the firm below, which you can reach by post or by e-mail:`}</p>
        <FirmAddress />
      </Section>

      <Section id="company" title="Your company and us">
        <p>
          {`If you drive for or work at a trucking company that uses ${PRODUCT_NAME}, that company decides what goes into its account and who may see it. We keep and process that information on the company’s behalf and on its instructions. Questions about what your company keeps about you are best asked of its office first; we help the company answer them.`}
        </p>
      </Section>

      <Section id="collect" title="What we collect">
        <dl>
          <dt>Your account</dt>
          <dd>Your name, e-mail address, telephone number, role and password (kept only as a one-way hash).</dd>
          <dt>Driver qualification documents</dt>
          <dd>Licences, medical certificates, driving records, road tests, previous employers’ answers and the other papers the company files for a driver.</dd>
          <dt>Job applications</dt>
          <dd>What an applicant enters on the company’s application form, and the papers sent with it.</dd>
          <dt>Maintenance</dt>
          <dd>Receipts, repair records, inspections and the photos taken of them.</dd>
          <dt>Inspections and accidents</dt>
          <dd>Driver vehicle inspection reports, roadside inspection reports, and accident and incident reports with their photos, films and recordings.</dd>
          <dt>Voice notes</dt>
          <dd>Notes a driver records in the app, and their transcripts.</dd>
          <dt>Location</dt>
          <dd>Where the phone is while the app is used, and where the company’s trucks are (see Location below).</dd>
          <dt>Truck data from Motive</dt>
          <dd>Hours of service, positions, odometers, fault codes, inspection reports and dashcam pictures, when the company connects its ELD.</dd>
          <dt>Fuel-card purchases</dt>
          <dd>The purchases the company’s fuel cards report.</dd>
          <dt>Messages and phone calls</dt>
          <dd>Messages between the office and its drivers, text messages, and calls on the company’s line with their recordings and transcripts.</dd>
          <dt>Phone and app status</dt>
          <dd>The app’s version, whether notifications and location are allowed, and whether the phone has signal.</dd>
          <dt>Technical data</dt>
          <dd>The addresses, times and errors of requests to our servers, kept to run and secure the service.</dd>
        </dl>
        <h3>What stays on the phone</h3>
        <ul>
          <li>The app-lock PIN, kept on the phone only as a salted hash.</li>
          <li>Fingerprint or face unlock, which Android handles; the app never sees your fingerprint or face.</li>
          <li>Photos waiting for signal, until they have been sent.</li>
        </ul>
        <p>
          The web app keeps your sign-in and display settings, such as the text size, in your browser’s local storage. We use no advertising or
          analytics cookies.
        </p>
      </Section>

      <Section id="location" title="Location">
        <p>The driver app reads the phone’s location while you use it, to put a place on a receipt, an inspection or an accident report.</p>
        <p>
          In the background it reads the location only for weigh station warnings. Those positions stay on the phone: only a record that a warning
          was given reaches the office.
        </p>
        <p>The truck’s own location comes from its ELD, when the company connects one, and shows on the office’s screens.</p>
      </Section>

      <Section id="use" title="How we use it">
        <ul>
          <li>To run the service for the company: keeping its files, warning it about what expires, and preparing what an auditor asks for.</li>
          <li>To send the messages, texts and e-mails the company and its users ask the service to send.</li>
          <li>To read uploaded papers and photos so that nobody has to type them.</li>
          <li>To keep the service secure and working, and to answer your questions.</li>
        </ul>
        <p>We do not use it for advertising, and we do not sell it.</p>
      </Section>

      <Section id="share" title="Who we share it with">
        <ul>
          <li>Your company: the people at the company whose role lets them see it.</li>
          <li>People the company chooses: for example an auditor it lets in, or a customer or shop it sends a document to.</li>
          <li>Service providers, below, who process it for us under contract and for nothing else.</li>
          <li>Authorities, when the law requires it or when a company hands its records to an inspector.</li>
        </ul>
      </Section>

      <Section id="providers" title="Service providers">
        <dl>
          {PROVIDERS.map(([name, what]) => (
            <div key={name}>
              <dt>{name}</dt>
              <dd>{what}</dd>
            </div>
          ))}
        </dl>
      </Section>

      <Section id="keep" title="How long we keep it">
        <p>
          We keep a company’s records while it uses the service, and a driver’s records at least as long as the rules that apply to the company
          require:
        </p>
        <RetentionTable />
        <p>When a record no longer has to be kept and the company no longer needs it, it is deleted, and it leaves our backups as they expire.</p>
      </Section>

      <Section id="protect" title="How we protect it">
        <ul>
          <li>Every connection to the service uses HTTPS.</li>
          <li>Access is by role: each user sees what their role needs.</li>
          <li>Social Security numbers are encrypted.</li>
          <li>Passwords and PINs are kept only as one-way hashes.</li>
          <li>The driver app can be locked with a PIN, a fingerprint or a face.</li>
          <li>The information is stored in the United States.</li>
        </ul>
      </Section>

      <Section id="rights" title="Your rights and choices">
        <p>
          You can ask to see what we keep about you, to have it corrected, and to have it deleted where no rule requires the company to keep it.
          The account-deletion page says how. You can turn off the app’s location and notifications in the phone’s settings; a feature that needs
          them then stops working.
        </p>
      </Section>

      <Section id="children" title="Children">
        <p>{`${PRODUCT_NAME} is for trucking companies and the adults who work for them. It is not meant for children, and we do not knowingly collect information about children.`}</p>
      </Section>

      <Section id="changes" title="Changes to this policy">
        <p>When we change this policy, the new version is published on this page. A change that matters to you is also told to the companies that use the service.</p>
      </Section>

      <Section id="contact" title="Contact">
        <p>Write to us about this policy or about your information:</p>
        <FirmAddress />
      </Section>
    </LegalPage>
  );
}
