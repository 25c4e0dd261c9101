import { describe, expect, test } from "vitest";
import { cleanServerDetail, deliveryResult, linkUsedLine } from "@/account/password-reset";

describe("the server's detail line under a reset", () => {
  test.each([
    [
      "User: arn:aws:iam::123456789012:user/ses-sender is not authorized to perform ses:SendEmail",
      "this server is not authorized to perform ses:SendEmail",
    ],
    [
      "on resource ARN:AWS:SES:us-east-1:123456789012:identity/mail@fleet.test, sandbox",
      "on resource mail@fleet.test, sandbox",
    ],
    ["identity arn:aws:ses:::identity/fleet.test", "identity fleet.test"],
    ["via arn:aws:ses:eu-west-1:123456789012:configuration-set/main", "via the mail service settings"],
    ["queue 'arn:aws:sqs:us-east-1:123456789012:bounces' full", "queue 'an internal resource' full"],
    ["account 123456789012 over quota, ref 1234567890123", "account this server's account over quota, ref 1234567890123"],
    ["  \n  ", ""],
  ])("%j reads %j", (raw, cleaned) => {
    expect(cleanServerDetail(raw)).toBe(cleaned);
  });
});

test("a delivery result the page does not know says so", () => {
  expect(deliveryResult("sent")).toMatchObject({ label: "Emailed", tone: "green" });
  expect(deliveryResult("toString")).toEqual({
    label: "Result not recognized",
    explanation:
      "This page does not know the result “toString” that the server reported. Do not assume anything arrived: set them a password from Users while they are on the phone.",
    tone: "grey",
  });
});

test.each([
  [{ usedAt: "2026-03-05T14:07:00Z" }, "Link used 5 Mar"],
  [{ usedAt: "2026-03-05T14:07:00Z", linkIssued: false }, null],
  [{}, null],
])("linkUsedLine(%j)", (row, line) => {
  expect(linkUsedLine(row, () => "5 Mar")).toBe(line);
});
