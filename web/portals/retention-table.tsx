// How long the records a carrier must keep are kept, and the rule that says so: the same
// table on the privacy policy and the account-deletion page.

const RETENTION: readonly [string, string, string][] = [
  [
    "Driver qualification file — the job application, driving records, previous employers’ answers, the medical certificate and the road test",
    "While the driver works for the company and for three years after; a few items, such as the yearly driving-record review and the medical certificate, may be removed three years after they were made",
    "49 CFR 391.51 and 391.53",
  ],
  ["Inspection, repair and maintenance records of a vehicle", "One year, and for six months after the vehicle leaves the company’s control", "49 CFR 396.3"],
  ["Driver vehicle inspection reports and the repairs made for them", "Three months from the date of the report", "49 CFR 396.11"],
  ["Hours-of-service records and their supporting documents", "At least six months", "49 CFR 395.8"],
  [
    "Drug and alcohol testing records",
    "One to five years, depending on the record — for example one year for a negative test result, and five years for a positive result or a refusal to test",
    "49 CFR 382.401",
  ],
  ["Accident register", "Three years after the date of the accident", "49 CFR 390.15"],
];

export function RetentionTable() {
  return (
    <div className="table-wrap">
      <table className="table">
        <thead>
          <tr>
            <th scope="col">Record</th>
            <th scope="col">Kept</th>
            <th scope="col">Rule</th>
          </tr>
        </thead>
        <tbody>
          {RETENTION.map(([record, kept, rule]) => (
            <tr key={rule}>
              <td>{record}</td>
              <td>{kept}</td>
              <td>{rule}</td>
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}
