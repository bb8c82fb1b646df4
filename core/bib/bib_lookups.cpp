/*
 * Answers lookups by code or name with parameterised selects. Most functions go through `abre`,
 * which reopens a query on a new statement and returns its row count. Many run on the data
 * module's shared queries and leave them open on the result, so the next lookup on the same shared
 * query replaces the row a caller may still be reading. Others use a local Query on the same
 * connection and disturb no shared one. Moedas, ESPEC and Base are opened only when closed and are
 * then read in place.
 */
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_busca.h"
#include "core/sistema/tdm.h"
#include "platform/db/connection.h"
#include "platform/db/field.h"
#include "platform/report/printers.h"

using nvx::core::DM;
using nvx::db::Query;

namespace Bib {

namespace {

using Params = std::initializer_list<std::pair<const char*, QVariant>>;

// Closes the query, sets the statement and its parameters, opens it and answers the
// number of rows.
int abre(Query& q, const QString& sql, Params params = {})
{
    // The shared queries arrive here still open on an earlier statement, so the close comes first.
    // The parameters go in after the statement that names them and before the open that uses them.
    q.close();
    q.setSql(sql);
    for (const auto& [nome, valor] : params)
        q.setParam(QString::fromLatin1(nome), valor);
    q.open();
    return q.recordCount();
}

// One column of the only row; empty for no row and for several.
QString unico(Query& q, const QString& sql, Params params, const QString& coluna)
{
    // The column is read only when exactly one row came back, so two rows with the same code give
    // an empty text and not the first name. `coluna` must be one of the columns the statement
    // selects.
    return abre(q, sql, params) == 1 ? q[coluna].asString() : QString();
}

} // namespace

bool AbreCliforn(const QString& tipo, const QString& codigo)
{
    // Only one of these two literals is put into the SQL text; the caller's values travel as
    // parameters. Kind "C" gives `telres as tel`, while "F" or even a lower-case "c" gives `telcom
    // as tel`.
    const QString tel = tipo == QLatin1String("C") ? QStringLiteral("telres") : QStringLiteral("telcom");
    return abre(DM->CF,
                QStringLiteral("select cliforn.*,%1 as tel from cliforn where (codigo=:codigo) and (tipo=:tipo)").arg(tel),
                {{"codigo", codigo}, {"tipo", tipo}})
        == 1;
}

bool AchaCliente(const QString& tipo, const QString& codigo)
{
    // Uses another shared query than AbreCliforn, so a screen can keep one party open on DM->CF
    // and another on DM->Clientes.
    return abre(DM->Clientes, QStringLiteral("select * from cliforn where (codigo=:codigo) and (tipo=:tipo)"),
                {{"codigo", codigo}, {"tipo", tipo}})
        == 1;
}

bool AchaEscola(const QString& codigo)
{
    // Only a truly empty code lists every school; a code made of blanks goes on to the search by
    // code below.
    if (codigo.isEmpty())
        return abre(DM->Escolas, QStringLiteral("select * from cliforn where (tipo='C') and (tipo_cli='I') order by nome"))
            > 0;
    return abre(DM->Escolas,
                QStringLiteral("select * from cliforn where (tipo='C') and (tipo_cli='I') and (codigo=:codigo)"),
                {{"codigo", codigo}})
        > 0;
}

bool AchaFornecedor(const QString& codigo)
{
    // The suppliers' rows of CLIFORN (what FORNEC shows), so that the screens can post
    // changes through Fornec.
    return abre(DM->Fornec, QStringLiteral("select * from cliforn where (tipo='F') and (codigo=:codigo)"),
                {{"codigo", codigo}})
        == 1;
}

QString NomeFornecedor(const QString& codigo)
{
    // The four routines on DM->Editoras each select different columns. After this one the open row
    // has `codigo` and `nome`; after ShortEditora it has `shortn` and no `nome`.
    return unico(DM->Editoras, QStringLiteral("select codigo,nome from fornec where codigo=:codigo"),
                 {{"codigo", codigo}}, QStringLiteral("nome"));
}

QString ShortEditora(const QString& codigo)
{
    return unico(DM->Editoras, QStringLiteral("select codigo,shortn from editoras where codigo=:codigo"),
                 {{"codigo", codigo}}, QStringLiteral("shortn"));
}

QString NomeEditoraEV(const QString& codigo)
{
    Query& q = DM->Editoras;
    if (abre(q, QStringLiteral("select codigo,nome,nome_ev from cliforn where (codigo=:codigo) and (tipo='F')"),
             {{"codigo", codigo}})
        != 1)
        return QString();
    const QString ev = q[QStringLiteral("nome_ev")].asString();
    // A marketplace name made only of blanks counts as missing. Any other is returned as stored,
    // without trimming.
    return ev.trimmed().isEmpty() ? q[QStringLiteral("nome")].asString() : ev;
}

bool ExisteFornecedor(const QString& texto)
{
    // The escape clause makes the backslash (one character in the SQL, doubled here for C++) the
    // mark that turns a following % or _ in the pattern into an ordinary character.
    return abre(DM->Editoras, QStringLiteral("select codigo,nome from fornec where nome like :nome escape '\\'"),
                {{"nome", LikeContem(texto)}})
        > 0;
}

QString NomeCliforn(const QString& codigo, const QString& tipo)
{
    // A query of its own, so a caller in the middle of reading a shared query keeps its row.
    Query q(&DM->connection());
    return unico(q, QStringLiteral("select nome from cliforn where (codigo=:codigo) and (tipo=:tipo)"),
                 {{"codigo", codigo}, {"tipo", tipo}}, QStringLiteral("nome"));
}

QString BuscaNomeCliente(const QString& codigo)
{
    Query q(&DM->connection());
    abre(q, QStringLiteral("select nome from cliforn where (codigo=:codigo) and (tipo='C')"), {{"codigo", codigo}});
    // Takes the first row even when several come back, where NomeCliforn answers empty.
    return q.isEmpty() ? QString() : q[QStringLiteral("nome")].asString();
}

QString CodigoEspec(const QString& texto)
{
    // The exact shelf and the partial name are tested in one condition, and the code order alone
    // picks the row. If "03" matches by name and "07" by shelf, the answer is "03".
    Query q(&DM->connection());
    abre(q,
         QStringLiteral("select codigo from espec where (estante=:estante) or (nome like :nome escape '\\') "
                        "order by codigo"),
         {{"estante", texto}, {"nome", LikeContem(texto)}});
    return q.isEmpty() ? QString() : q[QStringLiteral("codigo")].asString();
}

QString NomeEspec(const QString& codigo)
{
    if (codigo.trimmed().isEmpty() || !DM)
        return {};
    // The table is opened at the first call and left open, so later names are found in it without
    // another select. Before the data module exists the answer is simply empty.
    if (!DM->ESPEC.active())
        DM->ESPEC.open();
    return DM->ESPEC.lookup(QStringLiteral("CODIGO"), {codigo}, QStringLiteral("NOME")).toString();
}

QString CodigoBase()
{
    if (!DM)
        return {};
    if (!DM->Base.active())
        DM->Base.open();
    if (DM->Base.isEmpty())
        return {};
    // `findField` answers null for a column the row does not have, and that gives an empty code
    // just as a missing row does.
    const nvx::db::Field* f = DM->Base.findField(QStringLiteral("CODIGO"));
    return f ? f->asString() : QString();
}

bool FlagEmpresa(const char* coluna)
{
    // Unlike CodigoBase, this does not open the table: it reads only a row that is already there.
    // A false can therefore mean the setting is off, the row is not open or the column does not
    // exist.
    if (!DM || !DM->Empr.active() || DM->Empr.isEmpty())
        return false;
    const nvx::db::Field* f = DM->Empr.findField(QString::fromLatin1(coluna));
    return f && f->asBoolean();
}

QString EstanteEspec(const QString& codigo)
{
    Query q(&DM->connection());
    abre(q, QStringLiteral("select estante from espec where codigo=:codigo"), {{"codigo", codigo}});
    return q.isEmpty() ? QString() : q[QStringLiteral("estante")].asString();
}

bool AchaEntrega(int nreg)
{
    return abre(DM->Entrega, QStringLiteral("select * from entrega where nreg=:nreg"), {{"nreg", nreg}}) > 0;
}

bool AchaAluno(const QString& cliente, int nreg)
{
    return abre(DM->Alunos, QStringLiteral("select * from alunos where (codigo=:codigo) and (nreg=:nreg)"),
                {{"codigo", cliente}, {"nreg", nreg}})
        > 0;
}

bool AchaMunicipio(const QString& uf, const QString& nome)
{
    const QString n = nome.trimmed();
    // With a blank name the whole state is listed. Otherwise the name becomes a prefix pattern, so
    // one call can leave several municipalities open for the screen to choose from.
    if (n.isEmpty())
        return abre(DM->Municipios, QStringLiteral("select * from municipios where uf=:uf order by municipio"),
                    {{"uf", uf.trimmed()}})
            > 0;
    return abre(DM->Municipios,
                QStringLiteral("select * from municipios where (uf=:uf) and (municipio like :nome escape '\\') "
                               "order by municipio"),
                {{"uf", uf.trimmed()}, {"nome", LikeComecaCom(n)}})
        > 0;
}

bool AchaMunicipioCodigo(const QString& uf, const QString& codmun)
{
    const QString c = codmun.trimmed();
    if (c.isEmpty())
        return AchaMunicipio(uf, QString());
    bool numero = false;
    // The code is compared as a number. " 12 " searches for 12, while "12x" fails to convert and
    // is sent as -1, so the query is still reopened and does not keep the previous result.
    const qlonglong codigo = c.toLongLong(&numero);
    return abre(DM->Municipios, QStringLiteral("select * from municipios where (uf=:uf) and (codmun=:codmun)"),
                {{"uf", uf.trimmed()}, {"codmun", numero ? codigo : qlonglong(-1)}})
        > 0;
}

double CotacaoMoeda(const QString& moeda)
{
    Query& q = DM->Moedas;
    if (!q.active())
        q.open();
    // `locate` moves the shared cursor to the currency found. The fallback of 1.0 leaves an amount
    // unchanged when a caller multiplies by it.
    return q.locate(QStringLiteral("CODIGO"), moeda) ? q[QStringLiteral("VALOR")].asFloat() : 1.0;
}

double ConverteMoeda(const QString& moeda, double valor)
{
    // Reais need no rate; products always carry a currency, and an empty one is taken
    // for reais too.
    if (moeda.isEmpty() || moeda.startsWith(QLatin1Char('R'), Qt::CaseInsensitive))
        return valor;
    Query& q = DM->Moedas;
    if (!q.active())
        q.open();
    // With a rate of 5.0, a value of 10 becomes 50; with a code not in the table it stays 10. The
    // check above returns before Moedas is opened or its cursor moved.
    return q.locate(QStringLiteral("CODIGO"), moeda) ? valor * q[QStringLiteral("VALOR")].asFloat() : valor;
}

int IndiceImpressora(const QString& parte, const QStringList& impressoras)
{
    int indice = 0;
    // The loop does not stop at a match, so the last one wins: "Caixa" in the list "Caixa 1",
    // "Etiqueta", "Caixa 2" gives 2. The comparison is case-sensitive, and an empty text is
    // contained in every name, which gives the last index.
    for (int i = 0; i < impressoras.size(); ++i)
        if (impressoras.at(i).contains(parte))
            indice = i;
    return indice;
}

int IndiceImpressora(const QString& parte)
{
    return IndiceImpressora(parte, nvx::report::installedPrinters());
}

QString ServicoCorreios(const QString& campo, const QString& contrato, const QString& servico)
{
    Query& q = DM->Serv_Correios;
    abre(q, QStringLiteral("select * from serv_correios where (contrato=:contrato) and (servico=:servico)"),
         {{"contrato", contrato}, {"servico", servico}});
    if (q.isEmpty())
        return QString();
    // `campo` only chooses between two fixed columns and never reaches the SQL. The comparison is
    // exact, so "id" in lower case reads CODIGO.
    return q[campo == QLatin1String("ID") ? QStringLiteral("ID") : QStringLiteral("CODIGO")].asString();
}

} // namespace Bib
