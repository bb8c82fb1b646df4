#pragma once
#include <QString>
#include <QStringList>

// Shared routine unit Bib, theme "lookups": parties, publishers, shelves, places,
// currencies, printers and Correios services. Most open one of the data module's
// shared queries on what was asked and answer whether a row was found; the screen
// then reads the row from that query. Codes and names go in as parameters. Database
// errors are not caught here.
namespace Bib {

// DM->CF on the CLIFORN row of kind and code, every column plus `tel` (the home
// phone of a customer "C", the business phone of any other kind); true when exactly
// one row.
bool AbreCliforn(const QString& tipo, const QString& codigo);
// DM->Clientes on the CLIFORN row of code and kind; true when exactly one row.
bool AchaCliente(const QString& tipo, const QString& codigo);
// DM->Escolas on the school (institutional customer) of the code, or on every
// school by name when the code is empty; true when any.
bool AchaEscola(const QString& codigo);
// DM->Fornec on the supplier of the code; true when exactly one row.
bool AchaFornecedor(const QString& codigo);

// Names, each empty unless exactly one row; read on DM->Editoras, left open on it.
QString NomeFornecedor(const QString& codigo);
QString ShortEditora(const QString& codigo);
// The supplier's name on the used-book marketplace, or its name when it has none.
QString NomeEditoraEV(const QString& codigo);
// True when some supplier's name contains the text.
bool ExisteFornecedor(const QString& texto);

// NomeCliforn empty unless exactly one row, BuscaNomeCliente
// empty when there is no customer (kind "C") with the code.
QString NomeCliforn(const QString& codigo, const QString& tipo);
QString BuscaNomeCliente(const QString& codigo);

// The first speciality whose shelf is the text or whose name contains it; empty when none.
QString CodigoEspec(const QString& texto);
// The shelf of a speciality; empty when none.
QString EstanteEspec(const QString& codigo);
// The name of a speciality (DM->ESPEC); empty for a blank code or one not registered.
QString NomeEspec(const QString& codigo);

// The installation's code in the system row BASE; empty when there is no row.
QString CodigoBase();
// A boolean company setting of the working branch's EMPRESA row; false while the row
// is not open.
bool FlagEmpresa(const char* coluna);

// DM->Entrega on a delivery address, DM->Alunos on a customer's student; true when found.
bool AchaEntrega(int nreg);
bool AchaAluno(const QString& cliente, int nreg);

// DM->Municipios on the municipalities of the state (trimmed), only those whose name
// begins with the trimmed name when one is given, or only the one of the code; true
// when any.
bool AchaMunicipio(const QString& uf, const QString& nome);
bool AchaMunicipioCodigo(const QString& uf, const QString& codmun);

// The rate of a currency in DM->Moedas (positioned on it); 1 when no currency has the code.
double CotacaoMoeda(const QString& moeda);
// The value in reais: unchanged for a code beginning with "R" (or empty, or unknown),
// otherwise times the currency's rate.
double ConverteMoeda(const QString& moeda, double valor);

// Index, in the list of installed printers (or in the list given), of the last
// printer whose name contains the text; 0 when none (a match at index 0 looks the same).
int IndiceImpressora(const QString& parte);
int IndiceImpressora(const QString& parte, const QStringList& impressoras);

// The ID (campo "ID") or the CODIGO (any other word) of the first Correios service of
// the contract and service, read on DM->Serv_Correios; empty when none.
QString ServicoCorreios(const QString& campo, const QString& contrato, const QString& servico);

} // namespace Bib
