#pragma once
// Brazil's municipalities with their IBGE codes and the central bank's country
// table, as the program ships them, loaded into MUNICIPIOS and PAISES.

namespace nvx::db {
class Connection;
}

namespace nvx::core {

struct MunicipiosPaisesGravados {
    int municipios = 0;
    int paises = 0;
};

// Inserts every shipped municipality (by IBGE code) and country (by its central
// bank code, which is also its CODIGO) that the tables lack; rows already there
// are left as the installation keeps them, so a second run adds nothing. Only the
// tables asked for are filled. One transaction (a savepoint inside the caller's): a
// failure leaves the tables as they were and raises DbError with a Portuguese
// message. Answers what it added.
MunicipiosPaisesGravados CarregaMunicipiosPaises(db::Connection& conn, bool municipios = true, bool paises = true);

} // namespace nvx::core
