#pragma once
// A large generated catalog for measuring the screens and units that work on products.
#include <QString>

namespace nvx::db {
class Connection;
class Schema;
}

namespace nvx::catalogodemo {

// The words of the generated catalog: three syllables of 20, so 8000 words of six
// letters; surnames use consonant-vowel syllables and first names vowel-consonant
// ones, so that no surname is found inside a first name.
inline constexpr const char* Silabas = "BACEDIFOGULAMENIPORUSATEVIZOCADEMANORELU";
inline constexpr const char* SilabasNome = "ABECIDOFUGALEMINOPURASETIVOZACEDAMONEREL";

// Word `k` (0 to 7999) of the syllables.
QString palavra(const char* silabas, quint64 k);

// Fills LIVROS with `produtos` products, codes "000000" upwards (ISBN "978" and the
// code on ten digits, publishers "000100" to "000399"), and one stock row of branch
// "001" each, in two statements run by the database itself.
void geraLinhas(db::Connection& c, int produtos);

struct Tempos {
    double carga = 0, indices = 0; // seconds
};
// The whole catalog on a database of `schema`: the rows of geraLinhas in one
// transaction with the search indexes dropped, then the schema update that builds
// them over the rows, as on an installation upgraded to them.
Tempos geraCatalogo(db::Connection& c, int produtos, const db::Schema& schema);

} // namespace nvx::catalogodemo
