// A whole answer to a company signing's open request, with the PDF's digest given.
export function signingAnswer(hash: string) {
  return {
    id: "cs1",
    typeCode: "ARV",
    formTitle: "Annual review",
    driverName: "Dora Driver",
    carrierName: "Stand-in Freight LLC",
    signerName: "Mona Manager",
    signerTitle: "Safety Manager",
    documentHash: hash,
    pdfUrl: "/api/v1/documents/company-signings/cs1/pdf",
  };
}
