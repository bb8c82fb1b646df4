#pragma once
#include <QString>
#include <optional>

// The price rules that the item dialog, the general discount and the product search
// share: the customer's discount on a product, the maximum discount and the minimum
// margin. Each reads the settings of the data module (EMPRESA, BASE, US) and the
// party the order is for (DM->CF, with its DM->CFLV and DM->CFDesc rows).
namespace nvx::sales {

// The logged-in user is an administrator (US.ADMIN).
bool UsuarioAdministrador();

// Opens DM->CFDesc and DM->CFLV on the customer `cliente`: its own discounts by
// publisher and by product, which DescontoCliente reads.
void AbreDescontosCliente(const QString& cliente);

// The discount percent of a registered customer with a standard discount (`DescN`
// above 0 in CF): the first of its discount for the product (CFLV), the product's
// own customer discount when above 0, its discount for the product's publisher
// (CFDESC), the publisher's resale discount when above 0, and its standard
// discount. None for the consumer "000001", an empty code or a customer without a
// standard discount.
std::optional<double> DescontoCliente(const QString& cliente, const QString& nbook, double descCliProduto,
                                      const QString& editora);

// The company's maximum discount applies to this order: a maximum above 0 is set,
// the user is no administrator and the party is no registered customer with a
// standard discount. 0 when it does not apply.
double DescontoMaximo(const QString& cliente);

// The cost a product's margin is measured against: its cost when above 0; otherwise
// its list price less its purchase discount when that is above 0; otherwise its list
// price less the publisher's discount when that is above 0; otherwise none (0).
double CustoMargem(double prcusto, double lista, double desconto, double descontoEditora);

// The system's minimum margin (BASE.MARGEM), 0 when none.
double MargemMinima();

// A unit price over `custo` whose margin is above 0 and below the minimum.
bool AbaixoDaMargem(double prunit, double custo, double margemMinima);

// A price below the minimum margin: an administrator is asked whether to go on, any
// other user is told it is refused. True when it goes on.
bool AceitaAbaixoDaMargem();

} // namespace nvx::sales
