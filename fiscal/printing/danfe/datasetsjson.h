#pragma once
#include <QByteArray>

// Every DANFE dataset as JSON, for reading by eye and comparing in tests.
namespace nvx::danfe {

class TNvNFeFRClass;

// One object with a member per table, in the order of TNvNFeFRClass::Nomes,
// each the array of its rows; a row is an object with its fields in their
// definition order. Texts are strings, numbers numbers, empty fields null,
// date-times "yyyy-MM-ddThh:mm:ss" and bytes Base64 strings.
QByteArray DataSetsJSON(const TNvNFeFRClass& fr);

} // namespace nvx::danfe
