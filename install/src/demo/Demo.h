#pragma once

// The parts of the demo company beyond its parties, bookings, orders and containers, one source file
// each. Each is made the same way on every fresh start and dated around the install's today; `made` is
// the ChangedAt of every record it stores. DemoCompany runs them in the order declared, after the
// bookings: later parts read what the earlier ones stored.

#include "Install/InstallStore.h"

#include "vt/date_only.h"
#include "vt/datetime.h"

#include <string>
#include <vector>

namespace Vantrel::Install::Demo {

using Session = InstallStore::Session;

// Ports and inland places, the country and UN/LOCODE directories, the terminal catalogue, the
// terminals beyond the four the bookings use, the shipping lines' terms and every company's contacts.
void AddPlaces(Session& session, vt::DateOnly today, vt::DateTimeOffset made);
// Charge codes, tariffs and their rates, and the lanes to the rail ramp.
void AddRates(Session& session, vt::DateOnly today, vt::DateTimeOffset made);
// The postal directory of the company's region, its service area and its zones.
void AddAreas(Session& session, vt::DateOnly today, vt::DateTimeOffset made);
// The system's floor zone, which catches whatever no zone, city or county covers; kept once.
void AddFallbackZone(Session& session, vt::DateOnly created);
// Contacts of the customers, shipping lines and drivers.
void AddContacts(Session& session, vt::DateOnly today, vt::DateTimeOffset made);
// The charge codes the editors offer.
void AddChargeCodes(Session& session, vt::DateOnly today, vt::DateTimeOffset made);
// Two yards with blocks, the chassis and gensets on hire, and who stands where.
void AddYardsAndEquipment(Session& session, vt::DateOnly today, vt::DateTimeOffset made);
// Each order's trips along its container's life, given to the drivers on duty.
void AddTrips(Session& session, vt::DateOnly today, vt::DateTimeOffset made);
// Terminal appointments of the containers waiting to be pulled.
void AddAppointments(Session& session, vt::DateOnly today, vt::DateTimeOffset made);
// The charges of bookings and orders, pending and invoiced.
void AddCharges(Session& session, vt::DateOnly today, vt::DateTimeOffset made);
// Quotes in every status, one of them booked.
void AddQuotes(Session& session, vt::DateOnly today, vt::DateTimeOffset made);
// The book: a drayage company's chart, fifteen months of invoices, bills, receipts, payments and
// offsets over the demo's customers and vendors (and more of both), charge codes, tariffs and last
// month's bank statement to reconcile.
void AddBook(Session& session, vt::DateOnly today, vt::DateTimeOffset made);
// For measuring the book at volume: `postings` postings in today's month (two to an entry) and
// `invoices` further invoices, in the caller's transaction.
void AddBookVolume(Session& session, vt::DateOnly today, int postings, int invoices);

// The communications channels and the mail of the last thirty days.
void AddMessages(Session& session, vt::DateTimeOffset now);
// The monitor's fault groups of the last four weeks and its retention.
void AddFaults(Session& session, vt::DateTimeOffset now);
// The data factory: pipelines with their graphs, triggers, linked services, datasets, notebooks, two
// days of runs dated back from now with some still running, and the alerts they raised.
void AddDataFactory(Session& session, vt::DateTimeOffset now);
// The demo notebooks' cells, for those of its notebooks that have none.
void AddNotebookCells(Session& session);
// The chat workspaces of the demo's users, written from the records the store holds, so that what the
// conversations say matches the appointments, containers and book: the first subject's is the
// dispatcher's (imports and the rate review), the second's the billing clerk's (collections and the
// month-end close). Projects, agents with their tool grants, conversations with their tool lines,
// workflows, runners, schedules and runs; a record of an id the user already has is kept as it is.
void AddChats(Session& session, const std::vector<std::string>& subjects, vt::DateTimeOffset now);

} // namespace Vantrel::Install::Demo
