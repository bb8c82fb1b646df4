/*
 * Imports the positional text lines of the point-of-sale registers R01 to R07 into the tables of
 * the same names. The list in registros() drives the work: registroDa picks a line's register by
 * its prefix, valoresDaLinha cuts and converts the fields, and sqlRegistro writes the statement
 * from the same field list, so values and placeholders share one order. ImpArqVCX goes through the
 * lines twice: it first checks and converts them, and writes only if none was refused, in a single
 * transaction. Problems go to a message file that is opened before anything else.
 */
#include "consignment/events/importacaoregistros.h"
#include "consignment/events/arquivomensagens.h"
#include "core/bib/bib_arquivotexto.h"
#include "platform/base/currency.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"

#include <QDate>
#include <QHash>
#include <QVariantList>
#include <stdexcept>
#include <vector>

namespace nvx::consignment {

namespace {

// How a field of a register is stored.
enum class Conv {
    Texto,     // as it stands
    Limpo,     // blanks removed around it
    Numero,    // a whole number as it stands (blanks removed)
    Centavos,  // a whole number of cents
    Data,      // yyyymmdd or dd/mm/yy
};

// Positions count from 1 and include both ends: {4, 6} is the three characters after the "R01"
// that starts a line.
struct CampoRegistro {
    int de, ate;
    const char* coluna;
    Conv conv;
};

// `tabela` is both the table's name and the prefix that identifies its lines. `chave` has to match
// the table's primary key column for column, because the "on conflict" clause needs a unique
// constraint on exactly those columns.
struct Registro {
    const char* tabela;
    std::vector<CampoRegistro> campos;
    std::vector<const char*> chave;
    // True for the tables that have a STSINC column, which R01 lacks.
    bool stsinc;
};

// Positions 4 to 51, common to every register but R01 (which has its own from 30)
// and R02 (its own column names).
std::vector<CampoRegistro> comuns(bool r02, bool serialLimpo)
{
    // FILIAL has to stay first, since ImpArqVCX reads the first value as the line's branch.
    // `serialLimpo` decides whether the printer's serial number is stored trimmed or with its
    // padding; the serial is part of each table's key, so switching it for a register would make a
    // repeated import add rows instead of rewriting the old ones.
    return {{4, 6, "FILIAL", Conv::Limpo},
            {7, 8, "CAIXA", Conv::Limpo},
            {9, 28, r02 ? "NFABRICACAO" : "NUMERODEFABRICACAO", serialLimpo ? Conv::Limpo : Conv::Texto},
            {29, 29, "MFADICIONAL", Conv::Limpo},
            {30, 49, r02 ? "MODECF" : "MODELODOECF", Conv::Limpo},
            {50, 51, r02 ? "NUSUARIO" : "NUMERODOUSUARIO", Conv::Texto}};
}

// `base` is taken by value, so the common fields are extended in a copy. The order of the result
// is the order of columns and bound values.
std::vector<CampoRegistro> com(std::vector<CampoRegistro> base, std::initializer_list<CampoRegistro> mais)
{
    base.insert(base.end(), mais);
    return base;
}

const std::vector<Registro>& registros()
{
    // Built on first use and kept for the life of the program, so pointers to its entries stay
    // valid; the checked lines and the statement cache below hold such pointers. Layouts that look
    // alike can differ: R04 has CCF at 52 and NF at 58, while R05 and R07 have NF first.
    static const std::vector<Registro> r = {
        {"R01",
         {{4, 6, "FILIAL", Conv::Limpo},
          {7, 8, "CAIXA", Conv::Limpo},
          {9, 28, "NUMERODEFABRICACAO", Conv::Limpo},
          {29, 29, "MFADICIONAL", Conv::Limpo},
          {30, 36, "TIPODEECF", Conv::Limpo},
          {37, 56, "MARCADOECF", Conv::Limpo},
          {57, 76, "MODELODOECF", Conv::Limpo},
          {77, 86, "VERSAODOSB", Conv::Limpo},
          {87, 94, "DATADEINSTALACAODOSB", Conv::Texto},
          {95, 100, "HORARIODEINSTALACAODOSB", Conv::Texto},
          {101, 103, "NUMEROSEQUENCIALDOECF", Conv::Numero},
          {104, 117, "CNPJDOUSUARIO", Conv::Limpo},
          {118, 131, "IEDOUSUARIO", Conv::Limpo},
          {132, 145, "CNPJDADESENVOLVEDORA", Conv::Limpo},
          {146, 159, "IEDADESENVOLVEDORA", Conv::Limpo},
          {160, 173, "IMDADESENVOLVEDORA", Conv::Limpo},
          {174, 213, "DENOMINACAODAEMPRESADESENVOLVEDORA", Conv::Limpo},
          {214, 253, "NOMEDOPAFECF", Conv::Limpo},
          {254, 263, "VERSAODOPAFECF", Conv::Limpo},
          {264, 295, "MD5PAFECF", Conv::Texto},
          {296, 299, "VERSAODAERPAFECF", Conv::Limpo}},
         {"FILIAL", "NUMERODEFABRICACAO"},
         false},
        {"R02",
         com(comuns(true, true), {{52, 57, "CRZ", Conv::Numero},
                                  {58, 63, "COO", Conv::Numero},
                                  {64, 69, "CRO", Conv::Numero},
                                  {70, 77, "DTMOV", Conv::Data},
                                  {78, 85, "DTEMISSAO", Conv::Data},
                                  {86, 91, "HEMISSAO", Conv::Texto},
                                  {92, 105, "VDBRUTADIARIA", Conv::Numero},
                                  {106, 106, "PARAMDESCISSQN", Conv::Texto},
                                  {107, 114, "DATA", Conv::Data},
                                  {115, 124, "GT", Conv::Numero},
                                  {125, 130, "COO_INICIAL", Conv::Numero}}),
         {"NFABRICACAO", "FILIAL", "CRZ"},
         true},
        {"R03",
         com(comuns(false, true), {{52, 57, "CRZ", Conv::Numero},
                                   {58, 64, "TOTALIZADORPARCIAL", Conv::Texto},
                                   {65, 77, "VALORACUMULADO", Conv::Numero},
                                   {78, 85, "DATA", Conv::Data}}),
         {"NUMERODEFABRICACAO", "FILIAL", "CRZ", "TOTALIZADORPARCIAL"},
         true},
        {"R04",
         com(comuns(false, false), {{52, 57, "CCF", Conv::Numero},
                                    {58, 63, "NF", Conv::Numero},
                                    {64, 71, "DTPED", Conv::Data},
                                    {72, 85, "VLPED", Conv::Centavos},
                                    {86, 98, "DESCONTO", Conv::Centavos},
                                    {99, 99, "CANC", Conv::Texto},
                                    {100, 139, "NOMECLI", Conv::Limpo},
                                    {140, 153, "CPFCNPJCLI", Conv::Texto},
                                    {154, 161, "DATA", Conv::Data},
                                    {162, 166, "HORA", Conv::Texto},
                                    {167, 173, "NPED", Conv::Numero}}),
         {"FILIAL", "NPED", "NUMERODEFABRICACAO"},
         true},
        {"R05",
         com(comuns(false, false), {{52, 57, "NF", Conv::Numero},
                                    {58, 63, "CCF", Conv::Numero},
                                    {64, 77, "CODIGO", Conv::Limpo},
                                    {78, 127, "DESCRICAO", Conv::Texto},
                                    {128, 134, "QTDE", Conv::Numero},
                                    {135, 137, "UNIDADE", Conv::Texto},
                                    {138, 145, "VLUNIT", Conv::Centavos},
                                    {146, 153, "DESCITEM", Conv::Centavos},
                                    {154, 161, "VLVENDA", Conv::Centavos},
                                    {162, 168, "TOTALIZADORPARCIAL", Conv::Texto},
                                    {169, 169, "CANC", Conv::Texto},
                                    {170, 177, "DATA", Conv::Data},
                                    {178, 184, "NPED", Conv::Numero},
                                    {185, 187, "NITEM", Conv::Numero}}),
         {"FILIAL", "NPED", "NITEM", "NUMERODEFABRICACAO"},
         true},
        {"R06",
         com(comuns(false, false), {{52, 57, "COO", Conv::Numero},
                                    {58, 63, "GNF", Conv::Numero},
                                    {64, 69, "GRG", Conv::Numero},
                                    {70, 73, "CDC", Conv::Numero},
                                    {74, 75, "DENOMINACAO", Conv::Texto},
                                    {76, 83, "DATAFINALDEEMISSAO", Conv::Data},
                                    {84, 89, "HORAFINALDEEMISSAO", Conv::Texto},
                                    {90, 97, "DATA", Conv::Data}}),
         {"FILIAL", "COO", "NUMERODEFABRICACAO"},
         true},
        {"R07",
         com(comuns(false, false), {{52, 57, "NF", Conv::Numero},
                                    {58, 63, "CCF", Conv::Numero},
                                    {64, 69, "GNF", Conv::Numero},
                                    {70, 84, "MEIOPGTO", Conv::Texto},
                                    {85, 92, "VLPGTO", Conv::Centavos},
                                    {93, 93, "INDICADORESTORNO", Conv::Texto},
                                    {94, 101, "VLESTORNO", Conv::Centavos},
                                    {102, 109, "DATA", Conv::Data},
                                    {110, 110, "TIPO", Conv::Texto},
                                    {111, 117, "NPED", Conv::Numero},
                                    {118, 124, "NREG", Conv::Numero}}),
         {"FILIAL", "NUMERODEFABRICACAO", "NREG"},
         true},
    };
    return r;
}

// The statement of a register: an insert that rewrites the row of the same key.
QString sqlRegistro(const Registro& r)
{
    // Columns and placeholders grow together in field order, the order in which valoresDaLinha
    // appends its values.
    QStringList colunas, marcas, sets;
    for (const CampoRegistro& c : r.campos) {
        colunas << QLatin1String(c.coluna);
        marcas << QStringLiteral("?");
    }
    // STSINC takes a literal 0 and no placeholder, so the bound values number exactly the fields.
    // As it is outside the key, it also enters the update: importing a row again sets its state
    // back to 0.
    if (r.stsinc) {
        colunas << QStringLiteral("STSINC");
        marcas << QStringLiteral("0");
    }
    QStringList chave;
    for (const char* k : r.chave)
        chave << QLatin1String(k);
    // Key columns are left out of the update, being equal already in the row that conflicts.
    for (const QString& c : colunas)
        if (!chave.contains(c))
            sets << QStringLiteral("%1 = excluded.%1").arg(c);
    // For R03 this gives "insert into R03 (FILIAL, CAIXA, ...) values (?, ?, ..., 0) on conflict
    // (NUMERODEFABRICACAO, FILIAL, CRZ, TOTALIZADORPARCIAL) do update set CAIXA = excluded.CAIXA,
    // ...".
    return QStringLiteral("insert into %1 (%2) values (%3) on conflict (%4) do update set %5")
        .arg(QLatin1String(r.tabela), colunas.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", ")),
             chave.join(QStringLiteral(", ")), sets.join(QStringLiteral(", ")));
}

// The values of a line; false with the positions of the first field that is not
// what its register says.
bool valoresDaLinha(const Registro& r, const QString& linha, QVariantList& v, QString& erro)
{
    // Values are appended as the fields are read, so after a false return `v` holds only those
    // before the bad field and must not be used.
    v.reserve(qsizetype(r.campos.size()));
    for (const CampoRegistro& c : r.campos) {
        const QStringView bruto = Bib::VistaPosicao(linha, c.de, c.ate);
        // The field has to be there in full width: {4, 6} needs three characters. A line that lost
        // the blanks at its end is therefore refused if they belonged to its last field.
        if (bruto.size() < c.ate - c.de + 1) {
            erro = QStringLiteral("linha curta");
            return false;
        }
        qint64 n = 0;
        switch (c.conv) {
        case Conv::Texto:
            v << bruto.toString();
            break;
        case Conv::Limpo:
            v << bruto.trimmed().toString();
            break;
        case Conv::Numero:
        case Conv::Centavos:
            if (!Bib::InteiroCampo(bruto, false, &n)) {
                erro = QStringLiteral("posições %1-%2").arg(c.de).arg(c.ate);
                return false;
            }
            // A cent is 100 raw units of Currency: the field 00001250 gives raw 125000, bound as
            // 12.5.
            v << (c.conv == Conv::Numero ? QVariant(n) : QVariant(Currency::fromRaw(n * 100).toDouble()));
            break;
        case Conv::Data: {
            const QDate d = Bib::DataCampo(bruto);
            // An invalid date refuses the line; it is not stored as null.
            if (!d.isValid()) {
                erro = QStringLiteral("posições %1-%2").arg(c.de).arg(c.ate);
                return false;
            }
            v << d;
            break;
        }
        }
    }
    return true;
}

// The comparison is case-sensitive. Null means that the line belongs to none of the registers, and
// the caller passes over it without a message.
const Registro* registroDa(const QString& linha)
{
    for (const Registro& r : registros())
        if (linha.startsWith(QLatin1String(r.tabela)))
            return &r;
    return nullptr;
}

} // namespace

RetornoRegistros ImpArqVCX(db::Connection& conexao, const QString& filial, const QString& caminho,
                           const QStringList& linhas, const std::function<void(int)>& progresso)
{
    RetornoRegistros r;
    ArquivoMensagens msg;
    // Without a place to report problems nothing is checked or written, and `mensagens` false
    // tells the caller why.
    if (!msg.cria(caminho, QStringLiteral("MENSAGENS DO ARQUIVO DE IMPORTAÇÃO NVCASH "))) {
        r.mensagens = false;
        return r;
    }
    r.arquivoMensagens = msg.nome();
    // A line that passed the check, waiting for the second pass; `numero` is its place in the file
    // counted from 1, for the messages.
    struct Linha {
        const Registro* registro;
        QVariantList valores;
        int numero;
    };
    std::vector<Linha> validas;
    validas.reserve(size_t(linhas.size()));
    // Trimmed because the FILIAL field it is compared with is trimmed too.
    const QString daFilial = filial.trimmed();
    for (int i = 1; i < linhas.size(); ++i) {
        if (progresso)
            progresso(i);
        const Registro* reg = registroDa(linhas[i]);
        if (!reg)
            continue;
        // A refusal does not stop the loop, so one run reports all the lines that fail the check;
        // the flag it sets keeps the second pass from running.
        const auto recusa = [&](const QString& motivo) {
            msg.linha(QStringLiteral("Linha: %1 não foi importada - %2").arg(i + 1).arg(motivo));
            r.erros = true;
        };
        Linha l{reg, {}, i + 1};
        QString erro;
        // The first value is FILIAL in each register, so a line of another branch is refused here
        // even when its fields are well formed.
        if (!valoresDaLinha(*reg, linhas[i], l.valores, erro))
            recusa(erro);
        else if (l.valores.first().toString() != daFilial)
            recusa(QStringLiteral("filial %1").arg(l.valores.first().toString()));
        else
            validas.push_back(std::move(l));
    }
    // All or nothing: one refused line among 500 leaves the tables as they were.
    if (!r.erros) {
        // The line being written, so that the handler can name it. If the commit itself fails, the
        // message names the last line written.
        int atual = 0;
        try {
            db::Transaction t(conexao);
            QHash<const Registro*, QString> sql;
            for (const Linha& l : validas) {
                atual = l.numero;
                // One statement text per register: the lookup inserts an empty string the first
                // time, which is the sign to build it.
                QString& s = sql[l.registro];
                if (s.isEmpty())
                    s = sqlRegistro(*l.registro);
                // When two lines of the file have the same key, the later one rewrites the
                // earlier, and both count in `gravadas`.
                conexao.exec(s, l.valores);
            }
            t.commit();
            // Set only after the commit, so a failed import reports no written lines through it.
            r.gravadas = int(validas.size());
        } catch (const std::exception& e) {
            // The exception stops here: the caller learns of the failure from `erros` and the
            // message file.
            msg.linha(QStringLiteral("Linha: %1 não foi importada - %2").arg(atual).arg(QString::fromUtf8(e.what())));
            r.erros = true;
        }
    }
    // The file stays on disk even when it holds only its title.
    msg.fecha();
    return r;
}

} // namespace nvx::consignment
