// Which properties hold secrets. The button password (0x322), the project
// password (0x106) and a dynamic resource's password (0x2108) are kept in
// clear in the model and stored enciphered, so that the file format keeps
// them; everything that shows, searches, reports, paints or traces property
// values asks here first and shows such a value masked, never in clear.
#pragma once

#include <cstdint>
#include <string>

// True for the properties whose values the XML data dictionary stores
// enciphered: the passwords.
bool IsSecretProperty(std::int32_t propertyId);

// The text to show or log for a property value: the value itself, or a mask
// of the same kind ("********", empty for an empty secret) for a secret.
std::string DisplayablePropertyText(std::int32_t propertyId, const std::string& value);
