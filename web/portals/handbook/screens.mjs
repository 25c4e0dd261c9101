// The reference chapters' screens: for each, what it is for, who may open it, and each of
// its controls with what it does. Keyed by the chapter's anchor.

const s = (name, route, who, summary, whoMayOpen, controls) => ({ name, route, who, summary, whoMayOpen, controls });
const picture = (file, alt, caption) => ({ file, alt, caption });

const OFFICE = "Office";
const MANAGERS = "Managers";
const ADMINS = "Administrators";
const EVERYONE = "Everyone";
const DRIVERS = "Drivers";
const OFFICE_WHO = "Dispatchers, managers and administrators.";
const MANAGERS_WHO = "Managers and administrators.";
const ADMINS_WHO = "Administrators only.";
const EVERYONE_WHO = "Every signed-in user; each sees what their role allows.";
const DRIVER_WHO = "Drivers, and office users who also drive while they wear the driver hat.";

export const SCREENS = {
  "dashboard-alerts-and-owner-costs": {
    pictures: [
      picture("08-alerts.jpg", "The alerts page with its severities", "Alerts: what is due, expiring or wrong, most serious first."),
      picture("09-costs.jpg", "An owner’s truck costs by truck and by month", "My truck costs: the approved work on your own trucks."),
      picture("10-financials.jpg", "The financials summary", "Financials: the year so far, and what customers owe."),
    ],
    html: `<p>The first screens of the day: what stops a truck from leaving, what is running out, and what the work is earning.</p>{{picture:0}}{{picture:1}}{{picture:2}}`,
    screens: [
      s("Dashboard", "/", OFFICE, "The day at a glance: what is blocking, the figures and the alerts.", "Dispatchers, managers and administrators; a driver gets the driver dashboard instead.", [
        ["Cannot be dispatched today", "The trucks and drivers an expired paper keeps off the road. It cannot be hidden."],
        ["Expiring in the next 30 days", "Every paper that runs out within a month, soonest first. It cannot be hidden."],
        ["Arrange", "Show, hide and reorder the other cards; the arrangement is kept for you on every computer."],
        ["A card’s title", "Opens the page the card comes from."],
      ]),
      s("Driver dashboard", "/", DRIVERS, "One column for the phone: send a receipt, say which trailer you pull, call the office, and your truck, hours and papers.", DRIVER_WHO, [
        ["Send a receipt", "Opens the receipt camera for your truck."],
        ["Which trailer?", "Says which trailer you are pulling now; the office’s combinations follow."],
        ["Call the office", "Calls the office phone the carrier set."],
        ["A card", "Opens your papers, tutorials, fuel or alerts."],
      ]),
      s("Alerts", "/alerts", EVERYONE, "What the service says is due, expiring or wrong, the office’s messages and the warnings of zones ahead, most serious first.", EVERYONE_WHO, [
        ["Severity filter", "Shows errors, warnings or notes only."],
        ["An alert", "Opens the record it is about."],
        ["Got it", "Tells the office a driver read its message."],
        ["Renewed", "For a manager: records that an expired paper was renewed before its copy is filed."],
      ]),
      s("My truck costs", "/costs", "Owners", "What the approved maintenance of the trucks you own has cost, by truck, by kind of work and by month.", "Users who own trucks the company runs.", [
        ["Period", "Chooses the months counted."],
        ["By truck", "The total of each of your trucks."],
        ["By work", "What went on tires, brakes, PMs and the rest."],
        ["A month’s bar", "The records behind that month."],
      ]),
      s("Search", "Ctrl K", OFFICE, "Finds a page, a truck, a driver or a setting by typing a few letters of it.", "Office users, outside the driver screen.", [
        ["Ctrl K", "Opens the search from any page."],
        ["Typing", "Narrows the offers as you type; a truck number or a driver’s name finds its file."],
        ["Enter", "Opens the first offer."],
        ["Esc", "Closes the search."],
      ]),
      s("The side menu", "every page", EVERYONE, "Every page your role may open, grouped for the office, with the quick actions and your account underneath.", EVERYONE_WHO, [
        ["A group’s title", "Opens or closes the group; it stays as you left it."],
        ["Quick actions", "Scan, upload, settings and this computer’s settings, a press away."],
        ["Your account", "Your details and your password."],
        ["Help & handbook", "This handbook, in a tab of its own."],
        ["Refer & earn", "The referral program, for everyone but auditors."],
        ["Logout", "Signs you out here; during a read-only view it ends the view instead."],
      ]),
      s("Text size", "every page", EVERYONE, "Makes every page’s text one or two steps larger, on this computer.", EVERYONE_WHO, [
        ["A, A, A", "Normal, larger and largest; the choice is kept in this browser."],
      ]),
      s("Office or driver", "every page", "Who also drive", "Switches an office user who also drives between the office screens and his own driver screens.", "Office users whose account also drives.", [
        ["Office / Driver", "Changes the hat; the menu and the dashboard follow."],
      ]),
      s("Read-only view of a driver", "banner", ADMINS, "Shows exactly what a driver sees, without changing anything, for 15 minutes.", "Administrators, from a driver’s file.", [
        ["View as this driver", "Opens his screens behind a banner naming him."],
        ["Exit this view", "Ends the view and returns to your own screens."],
        ["Save a copy", "Saves a document shown in the view to this computer."],
      ]),
      s("Document viewer", "over any page", EVERYONE, "Opens a picture, a PDF or a recording over the whole screen, wherever it was pressed.", EVERYONE_WHO, [
        ["Zoom and turn", "Makes a page larger or turns a picture."],
        ["Pages", "Moves through a PDF page by page."],
        ["Download", "Saves the file to this computer."],
        ["Close", "Returns to the page underneath."],
      ]),
      s("Open on my phone", "dialog", OFFICE, "Hands the page you are on to your phone with a one-time code, so you need not sign in there.", "Office users.", [
        ["The code", "Scanned with the phone, it opens the same page signed in as you; it works once, for a minute."],
      ]),
      s("Your account", "/account", EVERYONE, "Your details as the office keeps them, and the change of your password.", EVERYONE_WHO, [
        ["Change password", "Needs your current password and the new one twice; at least 8 characters."],
        ["Your units", "The trucks assigned to you; the office changes them."],
      ]),
      s("Financials", "/financials", MANAGERS, "The year-to-date summary of revenue, expenses and net, and what customers owe.", "Managers see the summary and the receivables; administrators see every tab.", [
        ["Summary", "Revenue, expenses and net by month and for the year so far."],
        ["Receivables", "What each customer owes and how late, with a reminder e-mail of the past-due invoices."],
        ["Tabs", "Profit, Bank, Reconcile and Driver pay, for administrators."],
      ]),
      s("Profit", "/financials?tab=profit", ADMINS, "Whether the work is paying: the profit statement with its dispatcher settings.", ADMINS_WHO, [
        ["Period", "Chooses the months."],
        ["Dispatcher settings", "What each dispatcher’s share and cost is."],
        ["A line", "The figures behind it."],
      ]),
      s("Bank", "/financials?tab=bank", ADMINS, "The bank record: its dashboard, the transactions with their categories and notes, and the statements uploaded.", ADMINS_WHO, [
        ["Upload a statement", "Previews it before anything is added; added lines can be undone."],
        ["Category", "Files a transaction; the service suggests one."],
        ["Add a line", "Adds a transaction by hand."],
        ["Note", "Leaves a note on a transaction."],
      ]),
      s("Reconcile", "/financials?tab=reconcile", ADMINS, "The month’s reconciliation of the bank against QuickBooks.", ADMINS_WHO, [
        ["Month", "Chooses the month compared."],
        ["A difference", "The lines on one side with nothing on the other."],
      ]),
      s("Driver pay", "/financials?tab=driver-pay", ADMINS, "Each driver’s pay statement by pay period as read from Quarro, and the pay check of loads that changed after pay.", ADMINS_WHO, [
        ["Pay period", "Chooses the period shown."],
        ["Checked", "Marks a changed load or statement as looked at, with a note; it can be reopened."],
      ]),
      s("Pay plans", "/financials?tab=driver-pay", ADMINS, "The current pay plan beside a proposed one, with individual terms, compared on a chosen period and replayed over every period read.", ADMINS_WHO, [
        ["Proposed plan", "Saved on the service for everyone who opens Financials."],
        ["Compare", "Shows what each driver would have earned under each plan."],
      ]),
      s("Earnings estimate", "/financials?tab=driver-pay", ADMINS, "What a driver would earn here against another company’s offer.", ADMINS_WHO, [
        ["Copy for the driver", "Copies the estimate as a text message."],
        ["Print", "Prints it on one letter page."],
      ]),
    ],
  },

  "receipts-and-the-maintenance-file": {
    pictures: [
      picture("11-records.jpg", "The list of maintenance records", "Records: every repair and receipt, by state, truck and work."),
      picture("12-records-detail-id-r2.jpg", "One maintenance record with its receipt", "One record: the receipt, what was read off it, and its history."),
      picture("13-records-incomplete.jpg", "The unfinished receipts", "Unfinished receipts: what is still on a driver’s phone."),
    ],
    html: `<p>Every repair, PM and part ends up as a maintenance record, read from its receipt and approved by a manager. The records of a truck are its maintenance file.</p>{{picture:0}}{{picture:1}}{{picture:2}}`,
    screens: [
      s("Records", "/records", EVERYONE, "The maintenance records by state, vehicle, work, dates and words.", "Everyone; a driver sees his own as Service history, an auditor reads.", [
        ["State", "Processing, pending review, approved or rejected."],
        ["Vehicle and work", "Narrows to one truck or one kind of work."],
        ["Dates and words", "Narrows by when and by what the receipt says."],
        ["A row", "Opens the record."],
      ]),
      s("Service history", "/records", DRIVERS, "A driver’s own records: what was done to the trucks he drives.", DRIVER_WHO, [["A row", "Opens the record and its receipt."]]),
      s("One record", "/records/detail", EVERYONE, "One record with its receipt’s pages, what the reader took off it, its history and its removals.", "Everyone who may see the truck; the changes are a manager’s.", [
        ["Edit", "Corrects the vendor, date, amounts, odometer or work."],
        ["Approve / Reject", "A manager’s decision; a rejected record can be reopened."],
        ["Read again", "Has the service read the receipt once more."],
        ["Remove", "An administrator takes it out of the file with the deletion PIN; it can be put back."],
      ]),
      s("New receipt", "/records/new", "Drivers and managers", "Photographs a receipt of up to three sheets for a truck, waits while it is read, and has its work confirmed.", "Drivers, managers and administrators.", [
        ["Which truck?", "The truck the work was done on."],
        ["Take photo", "One sheet a photo, up to three."],
        ["Anything to add?", "A note for the office."],
        ["Send receipt", "Sends it; the page waits while it is read."],
        ["Done — send it in", "Confirms the work the reading found, or the work you chose."],
      ]),
      s("Pages still coming", "/records/detail", DRIVERS, "The rest of a receipt photographed page by page; a page that does not get through is tried again by itself.", "The driver who sent the receipt.", [
        ["Add the next page", "Photographs one more sheet of the same receipt."],
        ["Retry", "Sends a page again at once; otherwise it retries after 2, 4, 8, 16 and then every 30 seconds."],
      ]),
      s("Upload receipts", "/records/upload", OFFICE, "Sends the office’s scanned invoices and the shops’ PDFs in bulk, fifty files or 60 MB at a time.", OFFICE_WHO, [
        ["Choose files", "Picks the invoices; a whole folder can be dropped."],
        ["Truck", "The truck they are for, when one is."],
        ["Send", "Uploads them; each is read as a receipt is."],
      ]),
      s("Unfinished receipts", "/records/incomplete", OFFICE, "The receipts still on a driver’s phone, the uploads waiting for pages and the readings the driver has not confirmed.", OFFICE_WHO, [
        ["Driver’s number", "Calls or texts the driver about it."],
        ["Prepared message", "Opens Calls & SMS with a message already written."],
      ]),
      s("Maintenance file", "/units", OFFICE, "One PDF of the maintenance of the vehicles you tick, for an auditor.", "Office users; an auditor saves that of every active unit.", [
        ["Tick the vehicles", "Chooses the units in the file."],
        ["Maintenance files", "Builds and saves the PDF."],
        ["Save maintenance file…", "The same from the desktop program’s window menu."],
      ]),
      s("Approving a reading", "/records/detail", MANAGERS, "A receipt the service has read waits as pending review until a manager has looked at it.", MANAGERS_WHO, [
        ["Suggested values", "What the reader found, marked where it was unsure."],
        ["Approve", "Makes the record count in the file and in the costs."],
      ]),
      s("Removing a record", "/records/detail", ADMINS, "A record entered by mistake leaves the file with the deletion PIN and can be put back; its history shows both.", ADMINS_WHO, [
        ["Remove", "Asks for the deletion PIN and a reason."],
        ["Put back", "Returns it to the file."],
      ]),
    ],
  },

  "units-trailers-combinations-and-alert-zones": {
    pictures: [
      picture("14-units.jpg", "The units list with owners and PMs", "Units: every truck and trailer, how it is held, and its next PM."),
      picture("15-combinations.jpg", "Which driver and trailer is on each truck", "Combinations: which trailer each truck pulls, and how sure that is."),
      picture("16-cameras.jpg", "The latest dashcam pictures", "Cameras: each truck’s latest picture of the road."),
    ],
    html: `<p>The fleet itself: trucks and trailers, who holds them, what they pull, where the drivers are warned, and the fuel they take.</p>{{picture:0}}{{picture:1}}{{picture:2}}`,
    screens: [
      s("Units", "/units", EVERYONE, "The trucks and trailers with how each is held, their odometers and the next PM.", "Everyone; a driver sees his own truck.", [
        ["Show", "All units, trucks only or trailers only."],
        ["Owner", "Company owned, leased, the driver’s own, somebody else’s, or not recorded."],
        ["Add unit", "Adds a truck or trailer."],
        ["Edit", "Changes a unit’s details."],
        ["Maintenance files", "One PDF of the ticked units’ maintenance."],
      ]),
      s("Trailers", "/units?kind=trailer", OFFICE, "The trailers alone, with the miles towed and where each was left.", OFFICE_WHO, [["Edit", "Changes a trailer’s details."]]),
      s("Add or edit a unit", "/units", OFFICE, "The unit’s number, type, make, model, year, VIN, plate, tires, owner and its PM interval and dates.", OFFICE_WHO, [
        ["Owner type", "How the unit is held; it decides whose costs it shows in."],
        ["PM interval", "Miles between PMs; 25,000 when none is given."],
        ["Save", "Keeps the changes."],
      ]),
      s("Unit page", "/units/detail", EVERYONE, "One vehicle’s file: its papers, what is due, repairs, fault codes, inspection reports, where it is and who drives it.", "Everyone who may see the unit.", [
        ["Checklist", "Every paper the vehicle needs and what is on file."],
        ["Repairs", "Its maintenance records and what they cost."],
        ["Where it is", "Its last position, from the ELD."],
      ]),
      s("Active combinations", "/combinations", OFFICE, "Which driver and trailer are on each truck, a trailer claimed twice first, and how far each fact can be trusted.", OFFICE_WHO, [
        ["A trailer claimed twice", "Shown first: two trucks say they pull it."],
        ["Source", "Whether the phone, the truck, a DVIR or the office said so, and how long ago."],
        ["Set trailer", "Records a trailer on a truck by hand."],
      ]),
      s("Cameras", "/cameras", OFFICE, "Each truck’s latest dashcam picture, and the request for new ones.", OFFICE_WHO, [
        ["Ask for new pictures", "Asks every truck with a camera; the page reads again every 3 seconds while they come."],
        ["A picture", "Opens it large."],
      ]),
      s("Alert zones", "/geofences", OFFICE, "The weigh stations, ports of entry and inspection sites the drivers are warned about before they reach them.", OFFICE_WHO, [
        ["Add zone", "A point on the map, a warning radius and, if it matters, the direction of travel."],
        ["Search", "Finds a place by name."],
        ["A zone", "Edits or removes it."],
      ]),
      s("Zone warnings sent", "/geofences#zone-warnings", OFFICE, "The warnings the zones raised lately: who, where, and how they were told.", OFFICE_WHO, [["Method", "Whether the text came from the service or the driver app warned on the phone."]]),
      s("Fuel check", "/fuel?tab=check", OFFICE, "What the fuel check could not clear: purchases with no truck of the fleet at the pump, and fuel gone from a parked truck.", OFFICE_WHO, [
        ["Ours / Fraud", "Answers a purchase case."],
        ["Explained / Theft", "Answers a park case."],
      ]),
      s("Fuel purchases", "/fuel?tab=purchases", OFFICE, "The fuel-card purchases of the pay period, by truck or newest first, with the fuel-and-tanks card.", OFFICE_WHO, [
        ["Period", "The running pay period, an earlier one, or a range of days."],
        ["By truck", "Groups the purchases under each truck."],
      ]),
      s("Fuel and tanks", "/fuel", OFFICE, "What the cards bought day by day, what the check wants answered, and each truck’s tank level from Motive.", "Managers and administrators see dollars, dispatchers gallons.", [
        ["A truck", "Charts its tank over the last hours with its fill-ups and parks."],
      ]),
      s("My fuel", "/my-fuel", DRIVERS, "What your fuel card bought: the totals for the pay period and each fill-up.", DRIVER_WHO, [["Period", "Another pay period or a range of days."]]),
    ],
  },

  "the-compliance-file-documents-upload-templates-a": {
    pictures: [
      picture("17-documents.jpg", "The documents list with states and days left", "Documents: the compliance file, with what is valid, expiring or expired."),
      picture("18-documents-batches-batch-b1.jpg", "An upload batch being read", "An upload batch: each row checked, cut and filed."),
      picture("19-documents-templates.jpg", "Who has signed which version", "Documents to sign: who has signed what, and who is late."),
    ],
    html: `<p>The compliance file is every paper of the drivers, the vehicles and the company, each with its dates and the copy that counts.</p>{{picture:0}}{{picture:1}}{{picture:2}}`,
    screens: [
      s("Documents", "/documents", OFFICE, "The compliance file with each document’s state and days left, narrowed by type, person, vehicle, state and date.", "Office users; an auditor reads.", [
        ["Filters", "Type, person, vehicle, state and dates; they are kept in the address, so a link shows the same list."],
        ["A document", "Opens it in the document drawer."],
        ["Upload", "Files a new document."],
      ]),
      s("My documents", "/my-documents", DRIVERS, "A driver’s checklist of his own file.", DRIVER_WHO, [["Add a photo", "Files a renewed paper from the phone."]]),
      s("Document drawer", "/documents", OFFICE, "One document: its pages, dates, the copy that counts and its older copies.", OFFICE_WHO, [
        ["Correct", "Fixes the type, person, vehicle or dates."],
        ["Use this copy", "Chooses the copy that counts, whatever its dates."],
        ["Archive / Put back", "Moves an older copy out of the way and back."],
        ["Take out of the file", "Needs the firm’s PIN; the document can still be put back."],
      ]),
      s("Upload documents", "/documents/upload", OFFICE, "Files one document and fills its empty boxes from what the service’s reader makes of it.", OFFICE_WHO, [
        ["Choose a file", "The document to file."],
        ["Suggestions", "What the reader found; a box you typed in is never overwritten."],
        ["File it", "Adds it to the compliance file."],
      ]),
      s("Folder upload", "/documents/upload", OFFICE, "Queues a whole folder, or any stack of files, into one upload batch, fifty files or 60 MiB a request.", OFFICE_WHO, [
        ["Choose a folder", "Queues every PDF and picture in it."],
        ["Stop / Resume", "Pauses and goes on where it left off."],
      ]),
      s("Upload batches", "/documents/batches", OFFICE, "Every upload batch, those from the scan folder among them.", OFFICE_WHO, [["A batch", "Opens it while it is read."]]),
      s("One batch", "/documents/batches?batch=", OFFICE, "A batch while it is read: its rows are checked, cut where one document ends, joined back, corrected, left out and filed.", OFFICE_WHO, [
        ["Cut here", "Splits a row where the next document begins."],
        ["Join", "Puts two rows back together."],
        ["Leave out", "Keeps a row out of the file."],
        ["Validate all", "Files every checked row at once."],
        ["Rename / Discard", "Names the batch, or throws it away."],
      ]),
      s("Documents to sign", "/documents/templates", OFFICE, "Who has signed which version of the forms the drivers sign, who is late, and sending them out.", OFFICE_WHO, [
        ["Send", "Sends a form to the drivers who have not signed its latest version."],
        ["Late", "Those past the time the carrier allows."],
      ]),
      s("Sign", "/sign", DRIVERS, "What waits for your signature.", DRIVER_WHO, [["A form", "Opens it to read and sign."]]),
      s("Signing a form", "/sign?id=", DRIVERS, "One form: read it to the end, sign in the box, send.", DRIVER_WHO, [
        ["Signature box", "Sign with a finger or the mouse; Clear starts again."],
        ["Sign and send", "Files the signed copy in your file."],
      ]),
      s("Tutorials", "/training", OFFICE, "The tutorials the drivers watch, and who has watched them.", OFFICE_WHO, [
        ["A tutorial", "Opens it with its watchers."],
        ["Assign", "Sends it to chosen drivers."],
      ]),
      s("One tutorial", "/training/detail", OFFICE, "A tutorial’s film and who has finished it.", OFFICE_WHO, [["Remind", "Reminds the drivers who have not finished it."]]),
      s("My tutorials", "/my-tutorials", DRIVERS, "The tutorials the office asked you to watch.", DRIVER_WHO, [["Play", "Watches one; finishing it is recorded."]]),
      s("Desktop settings", "/desktop", "This computer", "The desktop program’s own settings: the tray, notifications, the alerts check, the scan folder and the PIN lock.", "Everyone using the desktop program.", [
        ["Check now", "Asks the service for alerts at once."],
        ["Scan folder", "The folder the scanner saves into; every new PDF or picture there is filed."],
        ["PIN", "4 to 8 digits that lock the program after the idle time, at start and after the computer slept."],
        ["Start at login", "Starts the program when you sign in to the computer."],
      ]),
      s("Scanned files", "/desktop/scanner", "This computer", "The queue of files from the scan folder: waiting, sending, landed or failed, with their retry times.", "Everyone using the desktop program.", [
        ["Retry", "Sends a failed file again now."],
        ["Scan", "Starts the computer’s document scanner."],
        ["Open folder", "Shows the scan folder."],
      ]),
      s("Taking a document out", "/documents", ADMINS, "A document filed by mistake leaves the file with the firm’s PIN and a reason, and can be put back.", "Administrators.", [["Put back", "Returns it to the file with its history."]]),
    ],
  },

  "driver-qualification-files-company-papers-and-th": {
    pictures: [picture("20-company.jpg", "The company page with its own papers", "Company: the firm’s own papers and the filings under it.")],
    html: `<p>Each driver has a qualification file in the shape 49 CFR 391.51 asks for; the company has its own papers; and the audit report gathers both.</p>{{picture:0}}`,
    screens: [
      s("Drivers", "/drivers", OFFICE, "The roster with how complete each driver’s qualification file is, in three folders: Active, Recruiting and Past.", OFFICE_WHO, [
        ["Folders", "Active, Recruiting and Past drivers."],
        ["Add driver", "Makes a driver account and starts his file."],
        ["Bring back", "Returns a past driver under the 30-day re-hire rule."],
      ]),
      s("Driver file", "/drivers/detail", OFFICE, "One driver’s qualification file: every requirement and what is on file, his employment dates, previous employers, driving records and fuel.", "Office users; a driver opening it sees his own.", [
        ["Checklist", "Each requirement, what is missing, expired or due."],
        ["Leave / Return / Hire day", "Records the employment dates."],
        ["Ask previous employers", "Sends the 391.23 inquiry and logs the answers."],
        ["View as this driver", "An administrator’s read-only view of his screens."],
      ]),
      s("Qualification checklist", "/drivers/detail", OFFICE, "A file laid out requirement by requirement, with the action that closes each gap.", OFFICE_WHO, [
        ["Upload", "Files the missing paper."],
        ["Email to sign", "Sends the form to be signed."],
        ["Print", "Prints a blank form."],
        ["Renewal", "Records that a paper was renewed before its copy arrives."],
      ]),
      s("Company", "/company", OFFICE, "The firm’s own papers, the policies it writes and signs itself, and the filings under the company.", OFFICE_WHO, [
        ["Add paper", "Files a company paper as it is."],
        ["Sign", "Has the company sign a policy of its own."],
        ["Versions", "Each saved version of a policy and who signed which."],
      ]),
      s("Drafting company papers", "/company/generate", OFFICE, "Drafts a company paper with AI from the carrier’s own answers, for review before it is signed.", OFFICE_WHO, [
        ["Type", "The paper to draft."],
        ["Draft", "Starts the draft; it takes a few seconds."],
        ["Review", "Fills in what the draft left open before it is saved."],
      ]),
      s("Company signing", "dialog", MANAGERS, "The company’s signature on its own papers, drawn once by the person who signs for it.", MANAGERS_WHO, [["Signature pad", "Draws the signature; Clear starts again."]]),
      s("Driving records", "/mvr", OFFICE, "The MVRs, CDLIS searches and PSP reports ordered from MVRcheck, and those flagged for a manager’s review.", OFFICE_WHO, [
        ["Order", "Orders a record; MVRcheck bills the carrier’s account."],
        ["Record an order", "Adds one ordered in MVRcheck’s own portal, by its order number."],
        ["Review", "A manager’s review of a flagged record (49 CFR 391.25(c))."],
      ]),
      s("Hiring", "/hiring", OFFICE, "Every application on a board of five stages, each card saying whether he can drive yet and whether the 30-day checks are done.", OFFICE_WHO, [
        ["New application", "Sends a candidate a private link by text or e-mail, or gives you the link."],
        ["Careers page", "The carrier’s public page where drivers apply."],
      ]),
      s("Hiring application", "/hiring/detail", OFFICE, "One candidate from the first link to the hire: the pre-hire checks, his link, and what he filled in and signed.", OFFICE_WHO, [
        ["Checks", "Drug and alcohol policy receipt, Clearinghouse query, drug test, medical certificate, road test."],
        ["Hire", "Makes him a driver; the 30-day checks start."],
        ["Close", "Ends the application."],
      ]),
      s("30-day checks", "/hiring/detail", OFFICE, "The MVR from each state that licensed him and the inquiry of his previous DOT employers, due within 30 days of hiring.", OFFICE_WHO, [
        ["Remind", "Asks an employer again."],
        ["Log a call", "Records a telephone answer."],
        ["Good-faith record", "Closes an employer who did not answer."],
      ]),
      s("Hiring settings", "/hiring/settings", MANAGERS, "What every application link hands out and asks for: the drug and alcohol policy, the company policies, PSP and the testing consortium.", MANAGERS_WHO, [["Save", "Applies to every new application."]]),
      s("Paper forms", "/hiring/paper-forms", OFFICE, "Blank hiring forms and policies to print for someone who signs by hand.", OFFICE_WHO, [["Print", "Prints the chosen form."]]),
      s("Audit report", "/drivers", OFFICE, "The qualification files and the company’s papers gathered into one PDF to hand over.", "Office users; an auditor reads the same files.", [["Save the audit file", "Builds the PDF of the chosen files."]]),
    ],
  },

  "accidents-and-dot-roadside-inspections": {
    pictures: [
      picture("21-accidents-detail-id-acc1.jpg", "One accident with its photos", "One accident: whether it is DOT-recordable, its photos and what the office found."),
      picture("22-roadside-detail-id-ri1.jpg", "One roadside inspection with its violations", "One inspection: its violations, their repairs and the return packet."),
    ],
    html: `<p>The accident register (49 CFR 390.15) and the roadside inspections by state officers, each with the 15 days to correct, certify and send back.</p>{{picture:0}}{{picture:1}}`,
    screens: [
      s("Accidents & incidents", "/accidents", EVERYONE, "The register of accidents and incidents, its DOT columns drawn from the records.", "Everyone; a driver sees his own as My accidents.", [
        ["Report", "Starts a new report."],
        ["DOT-recordable", "Narrows to the accidents the register counts."],
        ["A row", "Opens the record."],
      ]),
      s("One accident", "/accidents/detail", EVERYONE, "Whether it is DOT-recordable, its photographs, films and recordings, and what the office establishes afterwards.", "Everyone who may see it; the findings are the office’s.", [
        ["Findings", "Injuries, tow-aways, fatalities and hazardous materials: what makes it recordable."],
        ["Media", "Opens a photo, film or recording."],
      ]),
      s("Reporting an accident", "/accidents", DRIVERS, "Where, when and what happened, with photos and a recording.", "Drivers and the office.", [
        ["Photos and recording", "Added from the phone; they wait for signal if there is none."],
        ["Send", "Sends the report to the office at once."],
      ]),
      s("My accidents", "/accidents", DRIVERS, "A driver’s own reports and where each stands.", DRIVER_WHO, [["A row", "Opens the report."]]),
      s("DOT inspections", "/roadside", OFFICE, "The roadside inspections: the reports drivers photograph, read by the service, and those recorded by hand.", OFFICE_WHO, [
        ["Record", "Records an inspection by hand, from a scan, or from a document already filed."],
        ["Days left", "The 15 days to correct, certify and send back, counted."],
      ]),
      s("Reports from drivers", "/roadside", OFFICE, "The inspection reports drivers photographed, each to be recorded as an inspection, added to one, or dismissed.", OFFICE_WHO, [
        ["Record as inspection", "Makes it an inspection, with what the reader found."],
        ["Add to", "Adds it to an inspection already recorded."],
        ["Dismiss", "Keeps it out of the register."],
      ]),
      s("One inspection", "/roadside/detail", OFFICE, "One inspection with its violations and their repairs, the company’s certification and the return packet.", OFFICE_WHO, [
        ["Repair", "Records the repair of a violation."],
        ["Certify", "The company’s certification that the violations were corrected."],
        ["Return packet", "Builds the packet to send back; its sending is recorded."],
      ]),
      s("Recording an inspection", "/roadside", OFFICE, "The inspection’s date, place, level, officer, vehicle, driver and violations, typed or read from a scan.", OFFICE_WHO, [
        ["Read a scan", "Fills the boxes from a chosen scan."],
        ["Save", "Adds it to the register."],
      ]),
      s("Sending the return packet", "/roadside/detail", OFFICE, "The certified inspection report sent back to the state within its 15 days, and the record that it went.", OFFICE_WHO, [
        ["Build packet", "The report, the repairs and the certification as one PDF."],
        ["Mark as sent", "Records when and how it was sent back."],
      ]),
    ],
  },

  "users-roles-password-resets-candidates-and-motiv": {
    html: `<p>The accounts of the fleet, their roles and their passwords, and the people who are not yet drivers.</p>`,
    screens: [
      s("Users", "/users", MANAGERS, "Every account of the fleet, its role and whether it is switched on.", MANAGERS_WHO, [
        ["Add user", "Makes an account with a role."],
        ["Role", "Changes what the account may open."],
        ["Switch off", "Stops the account signing in; its records stay."],
      ]),
      s("Setting a password", "/users", MANAGERS, "Gives a person a new password while they are on the phone, when a reset e-mail does not arrive.", MANAGERS_WHO, [["Set password", "At least 8 characters; tell them to change it on Your account."]]),
      s("Password resets", "/users/password-resets", MANAGERS, "Every reset link asked for, and what the mail service did with it.", MANAGERS_WHO, [
        ["Result", "Emailed, cannot receive mail, refused, unreachable, not set up, no account, or switched off."],
        ["The grey line", "The server’s own detail, for whoever runs the server."],
      ]),
      s("Candidates", "/candidates", MANAGERS, "People recruited who have no application: now in the Recruiting folder of Drivers.", MANAGERS_WHO, [["A candidate", "Opens the papers kept for him."]]),
      s("One candidate", "/candidates/detail", MANAGERS, "The papers kept for a recruited person without an application.", MANAGERS_WHO, [["Start an application", "Sends him the application link."]]),
      s("Drivers from Motive", "/users/motive", MANAGERS, "Every driver the fleet’s Motive account knows, matched with the accounts here.", MANAGERS_WHO, [
        ["Create accounts", "Makes accounts for the chosen Motive drivers."],
        ["Link", "Links a Motive driver to an existing account."],
        ["Undo", "Undoes a wrong link."],
      ]),
      s("Sign-in", "/login", "Anyone", "Signing in with the fleet account.", "Anyone with an account.", [
        ["Forgot your password?", "Asks for a reset link."],
        ["New company? Set up your fleet", "The sign-up."],
        ["Privacy · Delete account", "The privacy policy and how to have an account deleted."],
      ]),
      s("Forgotten password", "/forgot-password", "Anyone", "Asks for a reset link by e-mail.", "Anyone.", [
        ["Send me a reset link", "Sends a link if the address is on an account; call the office rather than wait."],
      ]),
      s("Choose a new password", "/reset-password", "Anyone", "The page the reset e-mail’s link opens.", "Whoever holds the link.", [["Change my password", "At least 8 characters, twice; the link works once."]]),
      s("Roles and what they change", "/users", MANAGERS, "How a change of role changes the menu and the screens at the person’s next page.", MANAGERS_WHO, [["Role", "Administrator, manager, dispatcher, driver or auditor."]]),
      s("Account requests", "/users", MANAGERS, "The accounts people asked for from the sign-in page, waiting for the office to approve them.", MANAGERS_WHO, [
        ["Approve", "Switches the account on with a role."],
        ["Decline", "Leaves it switched off."],
      ]),
    ],
  },

  "messages-to-drivers-sending-documents-out-contac": {
    pictures: [
      picture("24-messages-new.jpg", "Writing a message to drivers", "Write a message: to everyone, chosen drivers, or whoever is on a truck."),
      picture("25-outbox.jpg", "The sent messages of the outbox", "Send documents: what went out, and what the mail system said."),
    ],
    html: `<p>Telling the drivers something, sending papers out of the file, and the fleet’s telephone.</p>{{picture:0}}{{picture:1}}`,
    screens: [
      s("Messages", "/messages", OFFICE, "What the office told the drivers and how many have read it.", OFFICE_WHO, [["A message", "Opens who has and has not read it."]]),
      s("Write a message", "/messages/new", OFFICE, "A message to everyone, to chosen drivers, or to whoever drives a truck or pulls a trailer.", OFFICE_WHO, [
        ["To", "Everyone, chosen drivers, or a truck or trailer."],
        ["Urgent", "Also texts it to the phone."],
        ["Send", "Goes once the service has said whom it reaches and how many texts it costs; it is sent once however often it is pressed."],
      ]),
      s("One message", "/messages/detail", OFFICE, "Who has read it, who has not and how to reach them.", OFFICE_WHO, [["Retract", "Takes the message back from the drivers’ alerts."]]),
      s("Send documents", "/outbox", OFFICE, "E-mails documents of the fleet’s records to an address typed or taken from the contacts.", OFFICE_WHO, [
        ["Documents", "From the compliance file, company papers, accidents, DOT inspections and PODs."],
        ["Attachments or links", "Links whatever was chosen above 15 MiB; at most 20 a message."],
        ["Send", "Sends it; the list shows what the mail system reported."],
      ]),
      s("One sent message", "/outbox/detail", OFFICE, "One message sent from the outbox, with its documents and what became of it.", OFFICE_WHO, [["Send again", "Sends the same documents again."]]),
      s("Contacts", "/contacts", OFFICE, "The phone book of drivers, customers, vendors and others.", OFFICE_WHO, [
        ["Add contact", "A name, e-mail, phone and kind."],
        ["A contact", "What was sent to them."],
      ]),
      s("One contact", "/contacts/detail", OFFICE, "A contact’s details and everything sent to them.", OFFICE_WHO, [["Edit", "Changes the contact."]]),
      s("Calls & SMS", "/calls", OFFICE, "Automated voice calls and texts through the fleet line, and their history.", OFFICE_WHO, [
        ["Call / Text", "Places an automated call or sends a text."],
        ["Recording", "Plays a call’s recording with the assistant’s transcript."],
      ]),
      s("BOL and PODs", "/pods", OFFICE, "The bills of lading drivers photograph at delivery, newest first, with the load each belongs to.", OFFICE_WHO, [
        ["Load", "Confirmed, typed, or suggested from the loads read from Quarro."],
        ["A POD", "Opens its photos and history."],
      ]),
      s("One POD", "/pods/detail", OFFICE, "Its photos, where and when the phone took them, its load, and its standing: withdrawn, marked as the wrong photo, restored.", OFFICE_WHO, [
        ["Send to billing", "Sends it to the customer’s billing as one PDF, photos or links."],
        ["Withdraw / Restore", "Takes it out of use and puts it back; nothing is deleted."],
      ]),
      s("Sending a POD", "dialog", OFFICE, "The customer’s billing address, the form the POD goes in, and the message.", OFFICE_WHO, [["Send", "Sends it through the outbox, where it is recorded."]]),
      s("Contacts picker", "/outbox", OFFICE, "Chooses an address from the contacts while sending.", OFFICE_WHO, [["A contact", "Fills the address."]]),
    ],
  },

  "the-carrier-settings-every-switch": {
    html: `<p>The lists and switches the office runs for the whole carrier; a change applies everywhere at once, on the phones too.</p>`,
    screens: [
      s("Settings", "/settings", MANAGERS, "Every carrier-wide setting, section by section, each saying in plain words what it does now and who changed it.", "Managers and administrators; some sections are the administrator’s.", [["A section", "Its own change and its own save."]]),
      s("Pay period", "/settings#settings-pay-period", ADMINS, "How long a pay period is and the day it starts; fuel and pay follow it.", ADMINS_WHO, [["Save", "Applies from the next period."]]),
      s("Office phone for drivers", "/settings#settings-office-phone", MANAGERS, "The number the driver app calls when a driver presses Call the office.", MANAGERS_WHO, [["Save", "Reaches every phone at once."]]),
      s("Deletion PIN", "/settings#settings-deletion-pin", ADMINS, "The PIN asked before a record is taken out of the file.", ADMINS_WHO, [["Change PIN", "Needs the old one."]]),
      s("Document PIN window", "/settings#settings-document-pin", ADMINS, "How long the firm’s PIN, once typed, lets documents be taken out without asking again.", ADMINS_WHO, [["Minutes", "The window’s length."]]),
      s("Asking for an account", "/settings#settings-public-registration", ADMINS, "Whether people may ask for an account from the sign-in page, to be approved by the office.", ADMINS_WHO, [["On / Off", "Shows or hides the request."]]),
      s("Chasing signatures", "/settings#settings-signing-policy", MANAGERS, "Whether missing forms are sent to the drivers and chased by themselves.", MANAGERS_WHO, [["On / Off", "Starts or stops the reminders."]]),
      s("Who measures the road", "/settings#settings-route-provider", MANAGERS, "Which routing service measures a trip for the hours check: HERE, TomTom or Google.", MANAGERS_WHO, [["Provider", "The service asked for distances."]]),
      s("Inspections in the app", "/settings", MANAGERS, "Whether drivers fill in their vehicle inspections in the driver app.", MANAGERS_WHO, [["On / Off", "Shows or hides the walk-around on the phones."]]),
      s("QuickBooks", "/settings#settings-quickbooks", ADMINS, "Connects the carrier’s QuickBooks Online, which the money pages compare against the bank.", ADMINS_WHO, [
        ["Connect", "Opens QuickBooks to allow the connection."],
        ["Disconnect", "Stops the reading."],
      ]),
      s("MVRcheck", "/settings#settings-mvrcheck", MANAGERS, "The carrier’s MVRcheck account, through which driving records are ordered, read and filed.", MANAGERS_WHO, [
        ["API token", "The account’s token; a sandbox token can send test orders."],
        ["Webhook", "The values to enter in MVRcheck’s developer portal."],
      ]),
      s("Text messages", "/settings#settings-text-messages", ADMINS, "Pairs the carrier’s own Android phone, which sends the texts, by a QR code.", ADMINS_WHO, [
        ["Pair a phone", "Shows the QR code to scan with the phone’s app."],
        ["Send a test", "Sends a text to check it works."],
      ]),
      s("Service categories", "/settings#settings-service-categories", MANAGERS, "The kinds of work receipts are filed under, each with a hint for the reader.", MANAGERS_WHO, [["Add / Edit", "A name and a hint."]]),
      s("Document types", "/settings#settings-document-types", MANAGERS, "Every kind of paper the carrier keeps, how it goes out of date and how early it warns.", MANAGERS_WHO, [["Add / Edit", "A name, whom it is for, and its warning days."]]),
      s("Alert rules", "/settings#settings-alert-rules", MANAGERS, "Extra mileage and date warnings on vehicles.", MANAGERS_WHO, [["Add rule", "A warning at a mileage or a date."]]),
    ],
  },

  "the-motive-eld-connection-and-everything-it-feed": {
    pictures: [
      picture("26-dispatch.jpg", "The dispatch board", "The dispatch board: every truck in the order it becomes free."),
      picture("27-hours.jpg", "Driver hours, tightest first", "Driver hours: how much longer each driver may drive today."),
    ],
    html: `<p>What arrives from Motive once the key is in, and the screens it feeds: hours, the dispatch board, odometers, fault codes and inspection reports.</p>{{picture:0}}{{picture:1}}`,
    screens: [
      s("ELD connection", "/settings/eld", ADMINS, "Connects the carrier’s Motive account with an API key.", "Administrators; managers are told connecting is an administrator’s job.", [
        ["API key", "Stores or replaces the key."],
        ["Fetch everything again", "Reads everything anew."],
        ["Forget the key", "Stops the sweeps; what arrived stays."],
      ]),
      s("Dispatch board", "/dispatch", OFFICE, "Every truck in the order it becomes free, with its driver’s hours today, days off and what Quarro has for it.", OFFICE_WHO, [
        ["A cell", "Types a delivery, where a truck is, time off or on demand; a save made on an older row is refused and the board read again."],
        ["Find load", "Prepares a DAT One load search heading for the fleet’s home."],
      ]),
      s("Find load", "/dispatch", OFFICE, "The figures of a DAT One search for a truck, to copy across.", OFFICE_WHO, [
        ["Copy", "Copies the origin, destination or pickup date."],
        ["Copy all", "Copies the whole search."],
      ]),
      s("Driver hours", "/hours", OFFICE, "How much longer each driver may drive today, tightest first.", "Office users, when the ELD is connected.", [["A driver", "His hours in detail."]]),
      s("Does he take this run?", "/hours#run-check", OFFICE, "Whether one driver or every driver has the hours for a run, typed as hours of driving or measured by road to a place.", OFFICE_WHO, [
        ["Hours or place", "Typed hours, or a place measured by road."],
        ["Check", "The verdict; one whose figures are too old is withdrawn."],
      ]),
      s("Odometers", "/units", OFFICE, "The odometer of each truck, as Motive last reported it, and the miles to its next PM.", OFFICE_WHO, [["A unit", "Its odometer history."]]),
      s("Fault codes on a truck", "/units/detail", OFFICE, "The fault codes Motive reported for a truck, open and cleared.", OFFICE_WHO, [["A code", "What it means and when it came."]]),
      s("Driver inspection reports", "/units/detail", OFFICE, "The DVIRs that arrived from the ELD for a truck, with their defects.", OFFICE_WHO, [["A report", "Its defects and their repairs."]]),
      s("Where a truck is now", "/units/detail", OFFICE, "The truck’s last position from Motive, on a map.", OFFICE_WHO, [["Map", "Opens the place in Google Maps."]]),
      s("Trailers from the ELD", "/combinations", OFFICE, "The trailer each truck reports pulling, from Motive, and where a trailer was last seen.", OFFICE_WHO, [["Last seen", "The truck and time it was last reported on."]]),
    ],
  },

  "the-android-driver-app-screen-by-screen": {
    html: `<p>The driver app carries the driver’s screens of the web app to an Android phone, with the camera, the location and a lock of its own.</p>`,
    screens: [
      s("Phone sign-in", "app", DRIVERS, "Signing in on the phone with the same account as the web.", DRIVER_WHO, [["Sign in", "Address and password; or open a page handed over from the office."]]),
      s("App lock", "app", DRIVERS, "A PIN, a fingerprint or a face that opens the app; the PIN is kept on the phone as a salted hash.", DRIVER_WHO, [["Set PIN", "Chooses the PIN; Android handles the fingerprint or face."]]),
      s("Home", "app", DRIVERS, "The driver dashboard on the phone.", DRIVER_WHO, [["Send a receipt", "The receipt camera."]]),
      s("Walk-around", "app", DRIVERS, "The vehicle inspection before a trip, item by item, with photos of defects.", DRIVER_WHO, [
        ["OK / Defect", "Each item of the truck and trailer."],
        ["Sign", "Signs the report; a defect goes to the office."],
      ]),
      s("Receipt camera", "app", DRIVERS, "Photographs up to three sheets of a receipt for a truck.", DRIVER_WHO, [["Take photo", "One sheet a photo."]]),
      s("Accident report", "app", DRIVERS, "Where, when and what happened, with photos and a recording.", DRIVER_WHO, [["Send", "Goes now or when there is signal."]]),
      s("My papers", "app", DRIVERS, "The driver’s own file, with a photo of a renewed paper.", DRIVER_WHO, [["Add a photo", "Files the new copy."]]),
      s("Forms to sign", "app", DRIVERS, "The forms the office sent, signed with a finger.", DRIVER_WHO, [["Sign and send", "Files the signed copy."]]),
      s("Messages and alerts", "app", DRIVERS, "The office’s messages and what is due on the truck.", DRIVER_WHO, [["Got it", "Tells the office you read it."]]),
      s("Weigh station warnings", "app", DRIVERS, "A warning before a weigh station, port of entry or inspection site ahead.", DRIVER_WHO, [["Allow location", "In the background, for these warnings only; the positions stay on the phone."]]),
      s("POD photo", "app", DRIVERS, "Photographs the signed bill of lading at delivery.", DRIVER_WHO, [["Take photo", "One photo a page; the office matches it to the load."]]),
      s("Roadside report photo", "app", DRIVERS, "Photographs the report an officer hands over after an inspection.", DRIVER_WHO, [["Send", "The service reads it for the office."]]),
      s("Voice note", "app", DRIVERS, "A short recording for the office, with its transcript.", DRIVER_WHO, [["Record", "Hold to record; let go to send."]]),
      s("Waiting for signal", "app", DRIVERS, "What is still on the phone because there was no signal.", DRIVER_WHO, [["Send now", "Tries again at once."]]),
      s("Phone settings", "app", DRIVERS, "Notifications, location, the app lock and signing out.", DRIVER_WHO, [["Sign out", "Signs out on this phone only."]]),
      s("Trailer question", "app", DRIVERS, "Which trailer you are pulling now.", DRIVER_WHO, [["Choose trailer", "Or none."]]),
    ],
  },

  "signing-up-the-confirmation-link-and-the-auditor": {
    html: `<p>How a company starts on Vantrelle, how its link works, and the visitor account for an auditor.</p>`,
    screens: [
      s("Set up your fleet", "/signup", "Anyone", "The company and its first administrator; nothing is created until the e-mailed link is opened.", "Anyone, while the site signs up new companies.", [
        ["Referral code", "The code of whoever sent you, checked as you leave the box."],
        ["Email me the link", "Sends the one-time link."],
        ["Send it again", "A new link; only the newest works."],
        ["Change what I typed", "Back to the form, still filled in."],
      ]),
      s("The confirmation link", "/signup/confirm", "Anyone", "Opening the e-mail’s link creates the company, its file store and the administrator account.", "Whoever holds the link.", [
        ["Sign in", "With the address and password given on the form."],
        ["Start again", "When the link has run out or was used."],
      ]),
      s("The auditor’s visitor account", "/documents", "Auditors", "An account that reads the documents, units, records and drivers’ files and changes nothing.", "Auditors.", [
        ["Documents", "The compliance file, to read."],
        ["Maintenance files", "Saves the maintenance file of every active unit."],
      ]),
      s("Refer & earn", "/referrals", EVERYONE, "The referral program from inside the fleet: your code, your link and what you have earned.", "Everyone but auditors, and not during a read-only view.", [
        ["Start referring", "Accepts the program terms and makes your code."],
        ["Copy", "Copies your code or your link."],
        ["Where to pay you", "An e-mail address or a handle, never a card or bank number."],
      ]),
      s("Referral portal", "/refer", "Anyone", "The referral program for people outside any fleet, with an account of their own.", "Anyone.", [
        ["Sign up", "An account and a code, created when the e-mailed link is opened."],
        ["Sign in", "The referrer’s own sign-in."],
        ["Read the program terms", "What you earn and what you must do."],
      ]),
      s("Referrer panel", "/refer/panel", "Referrers", "A referrer’s code and link, what was earned, who signed up, each commission and the payouts.", "Referrers signed in to their own account.", [
        ["Copy", "Copies the code or the link."],
        ["Save", "Keeps where to pay you."],
        ["Sign out", "Ends the referrer’s sign-in on this computer."],
      ]),
      s("Program terms", "/refer/terms", "Anyone", "The referral program’s terms, with the rate, duration, hold and minimum payout of today.", "Anyone.", [["Sections", "What you earn, which companies count, refunds, saying you are paid, and the rest."]]),
    ],
  },
};
