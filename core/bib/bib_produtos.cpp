/*
 * Builds the texts that describe a book, reprices the items of an order and passes book changes on
 * to the marketplace tables. The description exists in three forms (C++ text, report expression,
 * SQL expression), all steered by the DESCRICAOPED and ORDEMPED columns of the current company
 * row, so a change of layout has to be made in each. Database work goes through the shared DM,
 * whose connection must exist before those routines are called; TextoStatusProduto also depends on
 * the row its LvEst query stands on. ChecaPrecoLista reads its items first, then asks and updates
 * one by one.
 */
#include "core/bib/bib_produtos.h"

#include "core/bib/bib_lookups.h"
#include "core/bib/bib_numeros.h"
#include "core/bib/bib_sql.h"
#include "core/sistema/tdm.h"
#include "platform/base/formats.h"
#include "platform/db/connection.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sqlparams.h"
#include "platform/ui/ui.h"
#include <QSqlQuery>
#include <exception>
#include <stdexcept>
#include <vector>

using nvx::core::DM;

namespace Bib {

namespace {

// A column of the company row as text; empty before the company table is open.
QString configuracaoEmpresa(const char* campo)
{
    // Without a company row the answer is empty, so comparisons with "A" fail and descriptions
    // fall back to the title alone.
    if (!DM || !DM->Empr.active() || DM->Empr.isEmpty())
        return QString();
    const nvx::db::Field* f = DM->Empr.findField(QString::fromLatin1(campo));
    return f ? f->asString() : QString();
}

bool emBranco(const QString& texto)
{
    return texto.trimmed().isEmpty();
}

QString reais(double valor)
{
    return QStringLiteral("R$ ") + nvx::formatMoney(valor, 2);
}

} // namespace

QString MontaDescricao(const QString& autor, const QString& titulo, const QString& edicao, const QString& ano)
{
    QString descricao = titulo;
    // With "A", author "Silva", title "Redes", edition "3" and year "2001" the result is "Silva -
    // Redes 3 Ed 2001", or "Redes - Silva 3 Ed 2001" when ORDEMPED is "T".
    if (configuracaoEmpresa("DESCRICAOPED") == QLatin1String("A") && !emBranco(autor)) {
        descricao = configuracaoEmpresa("ORDEMPED") == QLatin1String("T")
                        ? titulo + QStringLiteral(" - ") + autor
                        : autor + QStringLiteral(" - ") + titulo;
    }
    if (!emBranco(edicao))
        descricao += QLatin1Char(' ') + edicao + QStringLiteral(" Ed");
    if (!emBranco(ano))
        descricao += QLatin1Char(' ') + ano;
    return descricao;
}

QString ExpressaoDescricao()
{
    // ValorExpressaoDescricao builds the same text in C++, down to the two blanks before "ED", so
    // the two must be changed together.
    const QString edicao = QStringLiteral("if(Edition<>'',' '+Edition+'  ED','')");
    if (configuracaoEmpresa("DESCRICAOPED") != QLatin1String("A"))
        return QStringLiteral("Title+") + edicao;
    if (configuracaoEmpresa("ORDEMPED") == QLatin1String("T"))
        return QStringLiteral("Title+' - '+Author+") + edicao;
    return QStringLiteral("Author+' - '+Title+") + edicao;
}

QString DescricaoSql(const QString& autor, const QString& titulo, const QString& edicao, const QString& ano)
{
    // In standard SQL a null operand makes the whole || result null, so a null column is read as
    // an empty text.
    const auto texto = [](const QString& coluna) { return QStringLiteral("coalesce(%1, '')").arg(coluna); };
    const auto preenchido = [&](const QString& coluna) { return QStringLiteral("trim(%1) <> ''").arg(texto(coluna)); };
    QString descricao = texto(titulo);
    if (configuracaoEmpresa("DESCRICAOPED") == QLatin1String("A")) {
        const QString juntos = configuracaoEmpresa("ORDEMPED") == QLatin1String("T")
                                   ? texto(titulo) + QStringLiteral(" || ' - ' || ") + autor
                                   : autor + QStringLiteral(" || ' - ' || ") + texto(titulo);
        descricao = QStringLiteral("case when %1 then %2 else %3 end").arg(preenchido(autor), juntos, texto(titulo));
    }
    // Edition and year can be joined without coalesce because their branches are reached only when
    // the column is neither null nor blank; the author is guarded the same way above. Passing all
    // the texts in one arg call keeps a "%" inside a column expression from being taken for a
    // placeholder.
    return QStringLiteral("%1 || case when %2 then ' ' || %3 || ' Ed' else '' end || case when %4 then ' ' || %5 else '' end")
        .arg(descricao, preenchido(edicao), edicao, preenchido(ano), ano);
}

QString ValorExpressaoDescricao(const QString& titulo, const QString& autor, const QString& edicao)
{
    const QString ed = edicao.isEmpty() ? QString() : QLatin1Char(' ') + edicao + QStringLiteral("  ED");
    if (configuracaoEmpresa("DESCRICAOPED") != QLatin1String("A"))
        return titulo + ed;
    if (configuracaoEmpresa("ORDEMPED") == QLatin1String("T"))
        return titulo + QStringLiteral(" - ") + autor + ed;
    return autor + QStringLiteral(" - ") + titulo + ed;
}

void DadosLivro(const QString& nbook, int modo, QString& texto)
{
    nvx::db::Query tab(&DM->connection());
    DadosLivro(nbook, modo, texto, tab);
}

void DadosLivro(const QString& nbook, int modo, QString& texto, nvx::db::Query& tab)
{
    // The caller's query may still be open on an earlier book, so it is closed before its
    // statement is replaced. The inner join gives no row when the book's publisher has no CLIFORN
    // row of type 'F'.
    tab.close();
    tab.setSql(QStringLiteral("SELECT TITLE,AUTHOR,EDITION,NOME FROM LIVROS LV"
                              " INNER JOIN CLIFORN CF ON (LV.PUBLISHER=CF.CODIGO AND CF.TIPO='F')"
                              " WHERE NBOOK=:NBOOK"));
    tab.setParam(QStringLiteral("NBOOK"), nbook);
    tab.open();
    if (modo != 1)
        return;
    texto = tab[QStringLiteral("TITLE")].asString() + QStringLiteral(" | ") + tab[QStringLiteral("AUTHOR")].asString()
            + QStringLiteral(" | ") + tab[QStringLiteral("NOME")].asString() + QStringLiteral(" | Edição: ")
            + tab[QStringLiteral("EDITION")].asString();
}

QString TextoStatusProduto(const QString& statcd)
{
    nvx::db::Query& lv = DM->LvEst;
    // A promotion is described from the prices of the LvEst row alone; the STATUS table is not
    // consulted.
    if (statcd == QLatin1String("P")) {
        const QString moeda = lv[QStringLiteral("MOEDA")].asString();
        return QStringLiteral("PROMOÇÃO!  De: ") + reais(ConverteMoeda(moeda, lv[QStringLiteral("LIST")].asFloat()))
               + QStringLiteral(" por ") + reais(ConverteMoeda(moeda, lv[QStringLiteral("SELLPR")].asFloat()));
    }
    nvx::db::Table& status = DM->Status;
    // Opened on first use and left open for later calls. A code that is not found gives an empty
    // name, so the line then starts with the blank before STATDT.
    if (!status.active())
        status.open();
    const QString nome = status.locate(QStringLiteral("CODIGO"), statcd) ? status[QStringLiteral("NOME")].asString()
                                                                         : QString();
    return nome + QLatin1Char(' ') + lv[QStringLiteral("STATDT")].asString();
}

QString NomeAcabamento(const QString& codigo)
{
    if (codigo == QLatin1String("C"))
        return QStringLiteral("Capa Dura");
    if (codigo == QLatin1String("P"))
        return QStringLiteral("Brochura");
    if (codigo == QLatin1String("S"))
        return QStringLiteral("Espiral");
    if (codigo == QLatin1String("E"))
        return QStringLiteral("E-BOOK");
    return QString();
}

bool SobrenomeValido(const QString& candidato)
{
    // These are compared as case-sensitive beginnings, not whole words: "DOS" also turns away "DOS
    // SANTOS", while the blank in "E " lets "EVANS" pass.
    static const char* const naoSobrenomes[] = {"OUTROS", "E ",    "AUTOR", "ORG",       "DOS",        "JUNIOR",
                                                "FILHO",  "NETO",  "COO",   "(",         "&",          "-",
                                                "PRESS",  "BOOKS", "EDUCATION", "FOUNDATION", "DIGEST", "LTDA"};
    for (const char* inicio : naoSobrenomes)
        if (candidato.startsWith(QLatin1String(inicio)))
            return false;
    return candidato.trimmed().size() > 1;
}

QString SobrenomeAutor(const QString& autor)
{
    const QString s = autor.trimmed();
    const qsizetype tamanho = s.size();
    QString sobrenome;
    // From the end, at separators with at least three characters after them.
    for (qsizetype i = tamanho - 4; i >= 0; --i) {
        const QChar c = s.at(i);
        if (c != QLatin1Char(' ') && c != QLatin1Char(',') && c != QLatin1Char('/') && c != QLatin1Char(';'))
            continue;
        // Each step to the left takes in a longer ending: for "JOAO DA SILVA FILHO" the first
        // candidate is "FILHO", which is refused, and the next is "SILVA FILHO", which ends the
        // search.
        sobrenome = s.mid(i + 1);
        if (SobrenomeValido(sobrenome))
            break;
    }
    // When no candidate was accepted, the last one tried is still returned: "JOAO NETO" gives
    // "NETO".
    return sobrenome.left(20);
}

QString OrigemCadastro(const QString& nbook)
{
    // Characters are compared by code, so letters come after "9": "978" gives the first answer and
    // "97A" the second.
    if (nbook.size() < 3 || nbook.at(2) <= QLatin1Char('9'))
        return QStringLiteral("Norvane");
    return QStringLiteral("Livraria");
}

double PesoLivro(const QString& nbook)
{
    const QVariant peso =
        DM->connection().scalar(QStringLiteral("SELECT PESO FROM LIVROS WHERE NBOOK=?"), {nbook});
    const double gramas = nvx::db::Field::isBlank(peso) ? 0.0 : nvx::db::Field::toDouble(peso);
    return gramas > 0 ? gramas : 500.0;
}

nvx::Currency ChecaPrecoLista(int nped, const QString& modo, const QString& tabela)
{
    // The table name is placed into the SQL text, since a name cannot be bound as a parameter, so
    // only these two are let through.
    if (tabela != QLatin1String("orc") && tabela != QLatin1String("reserva"))
        throw std::invalid_argument("ChecaPrecoLista: tabela de itens desconhecida");
    nvx::db::Connection& c = DM->connection();
    // The items with their products in one statement; the registry's open product is
    // left alone.
    struct ItemPreco {
        QVariant nreg;
        int qtde;
        double lista, unit, valor;
        bool temProduto;
        QString nbook, titulo, moeda;
        double venda;
    };
    // All rows are copied and the statement is finished before the loop below, so no result set
    // stays open while a question waits for the user or an update runs on the same connection.
    std::vector<ItemPreco> itens;
    QSqlQuery& q = c.select(QStringLiteral("select i.nreg, i.qtde, i.prlista, i.prunit, i.vlvenda, l.nbook, l.title, l.sellpr, "
                                           "l.moeda from %1 i left join livros l on l.nbook = i.nbook where i.nped = ? "
                                           "order by i.nreg")
                                .arg(tabela),
                            {nped});
    // The values follow the field order of ItemPreco, not that of the SELECT: the currency is
    // column 8 and the sale price column 7. A null NBOOK from the left join marks an item without
    // a book.
    while (q.next())
        itens.push_back({q.value(0), int(nvx::db::Field::toInt(q.value(1))), nvx::db::Field::toDouble(q.value(2)),
                         nvx::db::Field::toDouble(q.value(3)), nvx::db::Field::toDouble(q.value(4)), !q.value(5).isNull(),
                         q.value(5).toString(), q.value(6).toString(), q.value(8).toString().trimmed(),
                         nvx::db::Field::toDouble(q.value(7))});
    q.finish();
    nvx::Currency total;
    for (const ItemPreco& it : itens) {
        // The item's prices are in reais; the product's may be in its own currency.
        const double precoAtual = it.temProduto ? ConverteMoeda(it.moeda, it.venda) : 0.0;
        // The stored sale value counts towards the total unless the item is updated below. With an
        // old list price of 10.00, a current price of 10.01 leaves the item alone and 10.02 goes
        // on to the update or the question.
        const double precoLista = it.lista;
        double valor = it.valor;
        // Compared as money, so that exactly one cent more is not taken as more.
        if (nvx::Currency::fromDouble(precoAtual) - nvx::Currency::fromDouble(precoLista) > nvx::Currency::fromRaw(100)) {
            bool atualiza = modo == QLatin1String("Atualizar");
            if (!atualiza) {
                const QString texto = it.nbook + QStringLiteral(" - ") + it.titulo + QStringLiteral("\r")
                                      + QStringLiteral("O Preço de Lista atual: ") + nvx::formatMoney(precoAtual, 2)
                                      + QStringLiteral(" é maior que o preço orçado: ") + nvx::formatMoney(precoLista, 2)
                                      + QStringLiteral("\r") + QStringLiteral("Manter o preço antigo?");
                // The question is whether to keep the old price, so No is the answer that updates;
                // any other result leaves the item as it was.
                atualiza = nvx::ui::ui().message(QStringLiteral("Checagem de Preços de Lista"), texto,
                                                 nvx::ui::Icon::Question, nvx::ui::Yes | nvx::ui::No)
                           == nvx::ui::No;
            }
            // With list price 100, unit price 80, quantity 3 and a current price of 120, the unit
            // price becomes 96, the sale value 288 and the discount stays at 20 percent. Each
            // accepted item is written before the next question is asked.
            if (atualiza) {
                // The unit price follows the list price in the same proportion; an item
                // without a list price had no discount to keep.
                const double prUnit = precoLista != 0 ? it.unit / precoLista * precoAtual : precoAtual;
                valor = Arredonda(-2, prUnit * it.qtde);
                c.exec(QStringLiteral("update %1 set prunit=?, prlista=?, vlvenda=?, desconto=? where nreg=?").arg(tabela),
                       {prUnit, precoAtual, valor, (precoAtual - prUnit) / precoAtual * 100, it.nreg});
            }
        }
        total += nvx::Currency::fromDouble(valor);
    }
    return total;
}

void AtualizaLvMP(const QString& nbook, const QString& isbn, const QString& publisher)
{
    ExecutaSQL(QStringLiteral("update lv_mp set isbn=?, publisher=? where nbook=?"), {isbn, publisher, nbook});
}

void AtualizaStatusMP(const QString& nbook, const QString& publisher, const QString& status)
{
    // A marketplace table missing or changed: the marketplaces miss this change.
    TentaPasso([&] {
        nvx::db::Query mercados(&DM->connection());
        mercados.setSql(QStringLiteral("select cod_mp,filial from tab_mp"));
        mercados.open();
        nvx::db::Query editora(&DM->connection());
        // All columns are fetched because the one to test is known only at run time, from the
        // marketplace code.
        editora.setSql(QStringLiteral("select * from edit_mp where codigo=:codigo and filial=:filial"));
        for (; !mercados.eof(); mercados.next()) {
            const QString mercado = mercados[QStringLiteral("cod_mp")].asString().trimmed();
            const QString filial = mercados[QStringLiteral("filial")].asString();
            // The marketplace code names a column of EDIT_MP and ST_MP.
            if (!nvx::db::isPlainIdentifier(mercado))
                continue;
            // One query serves all marketplaces: it is closed, given the new branch and opened
            // again for each row of TAB_MP.
            editora.close();
            editora.setParam(QStringLiteral("codigo"), publisher);
            editora.setParam(QStringLiteral("filial"), filial);
            editora.open();
            // A marketplace without a column of its own in EDIT_MP is passed over, as is one whose
            // flag is off or whose publisher has no row for the branch.
            const nvx::db::Field* ativo = editora.findField(mercado);
            if (editora.isEmpty() || !ativo || !ativo->asBoolean())
                continue;
            // A column that is null, zero or negative stays untouched whatever the new status. A
            // status that is not above 0 therefore also takes the row out of reach of later calls.
            ExecutaSQL(QStringLiteral("update st_mp set %1=? where nbook=? and filial=? and %1 is not null and %1>0")
                           .arg(mercado),
                       {status, nbook, filial});
        }
    });
}

} // namespace Bib
