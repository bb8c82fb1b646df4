/*
 * Turns operation codes into the short names shown to users, by scanning two constant tables in
 * order and taking the first row that applies. Header names depend on the operation code alone,
 * item names on the code joined to its sub-code. In both, a purchase without a document is shown
 * as "Vale". Only DescricaoOP reads the database, through the shared DM->OP.
 */
#include "core/bib/bib_nomes.h"

#include "core/sistema/tdm.h"

namespace Bib {

namespace {

struct NomeCodigo {
    const char* codigos; // each character is an operation code with this name
    const char* nome;    // UTF-8
};

// Header names by operation code. "6" is "Compra" only with a document (else "Vale").
constexpr NomeCodigo kOperacoes[] = {
    {"1", "Exame"},      {"2", "Venda"},      {"L", "Venda Exame"}, {"N", "VendCred"},
    {"3", "DevExame"},   {"4", "DevVenda"},   {"5", "Consig"},      {"6", "Compra"},
    {"M", "CompraCsg"},  {"7", "DevCsg"},     {"8", "DevCompra"},   {"9", "TrfSaída"},
    {"A", "TrfEntrada"}, {"B", "Entrada"},    {"C", "Saída"},       {"E", "EnvCongr"},
    {"F", "RetCongr"},   {"GH", "Ajuste"},    {"I", "Venda EF"},    {"J", "Remessa EF"},
    {"K", "Doação"},     {"0", "Cancelamento"}, {"Q", "DevSimbCsg"}, {"S", "NFSubstCF"},
    {"T", "DevSimbExa"}, {"U", "NF Compl"},
};

// Item names: a row applies when the code followed by the sub-code is one of the
// keys, or when the operation code is one of `operacoes`. The first row applying wins.
struct NomeMov {
    std::initializer_list<const char*> chaves;
    const char* operacoes;
    const char* nome;
    // False unless a row says otherwise, so only the purchase row has to set it.
    bool valeSemDocumento = false;
};

// Order matters where a key and an operation code overlap: "H" with sub-code "E" must meet the
// "HE" row before the "GH" one, or it would read "Ajuste" and not "AjusteCgr". Code "6" is listed
// only by its keys, so "65" gives "CompraCsg" and a sub-code not listed gives no name.
const NomeMov kMovimentos[] = {
    {{"1", "10"}, "", "Exame"},
    {{"1E"}, "", "ExameCgr"},
    {{"1R"}, "", "ExameRes"},
    {{"1O"}, "", "ExameOrc"},
    {{"2", "20"}, "", "Venda"},
    {{"21"}, "L", "VdaExame"},
    {{}, "N", "VdaCred"},
    {{"2E"}, "", "VendaCgr"},
    {{"2R"}, "", "VendaRes"},
    {{"2O"}, "", "VendaOrc"},
    {{"HE"}, "", "AjusteCgr"},
    {{}, "3", "DevExame"},
    {{}, "4", "DevVenda"},
    {{}, "5", "Consig"},
    {{"6", "6P", "60", "66"}, "", "Compra", true},
    {{"65"}, "M", "CompraCsg"},
    {{}, "7", "DevCsg"},
    {{}, "8", "DevCompra"},
    {{}, "9", "TrfSaída"},
    {{}, "A", "TrfEntrada"},
    {{}, "B", "Entrada"},
    {{}, "C", "Saída"},
    {{}, "E", "EnvCongr"},
    {{}, "F", "RetCongr"},
    {{}, "GH", "Ajuste"},
    {{}, "I", "VendaEF"},
    {{}, "J", "RemEF"},
    {{}, "K", "Doação"},
    {{}, "Q", "DevSimbCsg"},
    {{}, "S", "NFSubstCF"},
    {{}, "T", "DevSimbExame"},
    {{}, "U", "NFCompl"},
};

bool umDos(const QString& codigo, const char* codigos)
{
    // The size test keeps `at(0)` off an empty code and stops a longer code from matching by its
    // first character. An empty `codigos` matches nothing.
    return codigo.size() == 1 && QString::fromLatin1(codigos).contains(codigo.at(0));
}

} // namespace

QString NomeOperacao(const QString& op, const QString& estado, const QString& documento, int status)
{
    // Tested before anything else, so status 9 hides both the operation name and the cancelled
    // suffix.
    if (status == 9)
        return QStringLiteral("NÃO AUT");
    QString nome;
    for (const auto& linha : kOperacoes) {
        if (umDos(op, linha.codigos)) {
            nome = QString::fromUtf8(linha.nome);
            break;
        }
    }
    // Runs after the table scan because it replaces the "Compra" found there, and before the
    // suffix, so a cancelled purchase without a document reads "ValeCanc".
    if (op == QLatin1String("6") && documento.isEmpty())
        nome = QStringLiteral("Vale");
    if (estado == QLatin1String("0"))
        nome += QStringLiteral("Canc");
    return nome;
}

QString NomeMovimento(const QString& op, const QString& subcodigo, const QString& documento)
{
    const QString codigo = op.trimmed();
    // Both parts are trimmed before joining, so "2 " and " R" give "2R", which is "VendaRes".
    const QString chave = codigo + subcodigo.trimmed();
    for (const auto& linha : kMovimentos) {
        bool aplica = umDos(codigo, linha.operacoes);
        // A row applies by its operation code or by any one key: "VdaExame" comes from code "L"
        // with any sub-code, and from code "2" only with sub-code "1".
        for (const char* c : linha.chaves)
            aplica = aplica || chave == QLatin1String(c);
        if (!aplica)
            continue;
        if (linha.valeSemDocumento && documento.trimmed().isEmpty())
            return QStringLiteral("Vale");
        return QString::fromUtf8(linha.nome);
    }
    return {};
}

QString DescricaoOP(const QString& codigo)
{
    // The search moves the cursor of the shared table, so a caller reading DM->OP row by row loses
    // its place.
    auto& op = nvx::core::DM->OP;
    if (!op.active())
        op.open();
    if (!op.locate(QStringLiteral("CODIGO"), codigo))
        return {};
    return op.fieldByName(QStringLiteral("NOME")).asString();
}

} // namespace Bib
