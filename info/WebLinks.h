#pragma once
// Opening web pages and the mail program through the UI services: only http and
// https addresses are opened, and a failure to start the browser or the mail
// program is reported to the user.

#include <QString>

namespace info {

// Whether the text is an http or https address with a host (no blanks or control
// characters). Addresses that come from the server are opened only when this holds.
bool IsWebAddress(const QString &text);

// Opens the address in the browser. An address that is not a web address gives a
// message and opens nothing; so does a browser that cannot be started. An empty
// address does nothing. Returns whether the browser was asked to open the page.
bool OpenWebPage(const QString &address);

// Starts a new message to the address in the user's mail program; a message when
// that cannot be done.
bool OpenMailTo(const QString &emailAddress);

extern const QString kNotAWebAddress;
extern const QString kNoBrowser;
QString NoMailProgramMessage(const QString &emailAddress);

} // namespace info
