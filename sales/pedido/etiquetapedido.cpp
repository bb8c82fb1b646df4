/*
 * Builds the texts of a shipping label from an order header and puts them in the forms that the
 * outputs use. PedidoDoCabecalho copies the header fields into a plain structure, and
 * MontaEtiquetaPedido looks up the names and addresses behind its codes. The result then feeds
 * either PreencheMalaDir, which makes a one-row buffer, or LinhasEtiquetaTexto, which lays out
 * text rows for each box. Neither of these two reads the database for the texts, so both show what
 * was looked up once.
 */
#include "sales/pedido/etiquetapedido.h"
#include "core/bib/bib_textos.h"
#include "core/sistema/tdm.h"
#include "platform/db/connection.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "sales/pedido/juntapartes.h"

namespace nvx::sales {

using core::DM;

namespace {

// A column that the data set lacks reads as empty text, not as an error.
QString coluna(db::DataSet& ds, const char* nome)
{
    const db::Field* f = ds.findField(QString::fromLatin1(nome));
    return f ? f->asString().trimmed() : QString();
}

// A missing or null column gives 0, which the lookups below take as no reference.
int inteiro(db::DataSet& ds, const char* nome)
{
    const db::Field* f = ds.findField(QString::fromLatin1(nome));
    return f && !f->isNull() ? f->asInteger() : 0;
}

// The one row the statement finds, on `q`; false when there is none.
bool abre(db::Query& q, const QString& sql, const QVariantList& valores)
{
    // Values are matched by position to the parameter names of the statement, so the caller lists
    // them in that order. The query is reused for several lookups: read its row before the next
    // call.
    q.setSql(sql);
    const QStringList nomes = q.paramNames();
    for (int i = 0; i < nomes.size(); ++i)
        q.setParam(nomes.at(i), valores.value(i));
    q.open();
    return !q.isEmpty();
}

QString nomePais(db::Connection& conn, int codigo)
{
    // Spares the query when the address has no country code.
    if (codigo <= 0)
        return {};
    return conn.scalar(QStringLiteral("select nome from paises where codigo = ?"), {codigo}).toString().trimmed();
}

QString cidadeEstadoPais(const QString& cep, const QString& cidade, const QString& estado, const QString& pais)
{
    return JuntaPartes({cep, cidade, estado, pais}, QStringLiteral("  "));
}

} // namespace

PedidoEtiqueta PedidoDoCabecalho(db::DataSet& cabecalho, const QString& nf)
{
    PedidoEtiqueta p;
    p.cliforn = coluna(cabecalho, "CLIFORN");
    p.entrega = inteiro(cabecalho, "ENTREGA");
    p.transp = coluna(cabecalho, "TRANSP");
    p.caixas = inteiro(cabecalho, "QTCOMPL");
    p.especie = coluna(cabecalho, "ESPECIE");
    p.peso = coluna(cabecalho, "PESO");
    p.aluno = inteiro(cabecalho, "ALUNO");
    p.nped = inteiro(cabecalho, "NPED");
    p.nsite = inteiro(cabecalho, "NSITE");
    p.nf = nf.trimmed();
    return p;
}

// The customer's address is filled in first and a delivery address, when its row is found,
// replaces it. A delivery number without a row leaves the customer's address standing.
EtiquetaPedido MontaEtiquetaPedido(db::Connection& conn, const PedidoEtiqueta& pedido)
{
    EtiquetaPedido e;
    db::Query q(&conn);
    if (abre(q,
             QStringLiteral("select razsocial, nome, endereco, num, complemento, bairro, cidade, estado, cep, pais "
                            "from cliforn where codigo = :codigo and tipo = 'C'"),
             {pedido.cliforn})) {
        e.vNome = coluna(q, "RAZSOCIAL").isEmpty() ? coluna(q, "NOME") : coluna(q, "RAZSOCIAL");
        e.vEnd = JuntaPartes({coluna(q, "ENDERECO"), coluna(q, "NUM")}, QStringLiteral(" "));
        // The complement heads the district line, so that the street line keeps to one line of the label.
        e.vBairro = JuntaPartes({coluna(q, "COMPLEMENTO"), coluna(q, "BAIRRO")}, QStringLiteral(" - "));
        e.cidade = coluna(q, "CIDADE");
        e.estado = coluna(q, "ESTADO");
        e.cep = coluna(q, "CEP");
        e.vCEPCIDUF = cidadeEstadoPais(e.cep, e.cidade, e.estado, nomePais(conn, inteiro(q, "PAIS")));
    }
    // The number is tested first, so an order without a delivery address runs no second query.
    if (pedido.entrega > 0
        && abre(q,
                QStringLiteral("select contatoe, ende, nume, comple, bairroe, cide, ufe, cepe, paise "
                               "from entrega where nreg = :nreg"),
                {pedido.entrega})) {
        e.vNome = coluna(q, "CONTATOE");
        e.vEnd = JuntaPartes({coluna(q, "ENDE"), coluna(q, "NUME"), coluna(q, "COMPLE")}, QStringLiteral(" "));
        e.vBairro = coluna(q, "BAIRROE");
        e.cidade = coluna(q, "CIDE");
        e.estado = coluna(q, "UFE");
        e.cep = coluna(q, "CEPE");
        e.vCEPCIDUF = cidadeEstadoPais(e.cep, e.cidade, e.estado, nomePais(conn, inteiro(q, "PAISE")));
    }
    // Taken after both lookups, so the digits belong to the address that ends up on the label.
    e.vCEP = Bib::SoNumeros(e.cep);

    // Without an open company row the sender lines stay empty and the label is still built.
    if (DM && DM->Empr.active() && !DM->Empr.isEmpty()) {
        db::DataSet& empr = DM->Empr;
        e.vNomeEmpr = coluna(empr, "NOME");
        e.vEndEmpr = JuntaPartes({coluna(empr, "ENDERECO"), coluna(empr, "NUM"), coluna(empr, "COMPLEMENTO")},
                                 QStringLiteral("  "));
        e.vCepEmpr = JuntaPartes(
            {coluna(empr, "CEP"), JuntaPartes({coluna(empr, "CIDADE"), coluna(empr, "ESTADO")}, QStringLiteral(" - "))},
            QStringLiteral("  "));
    }
    if (!pedido.transp.isEmpty())
        e.vTransp = conn.scalar(QStringLiteral("select nome from transp where codigo = ?"), {pedido.transp})
                        .toString()
                        .trimmed();
    // The row must match the customer's code as well as its own number, so a student of another
    // customer is not picked up.
    if (pedido.aluno > 0
        && abre(q, QStringLiteral("select nome, serie from alunos where codigo = :codigo and nreg = :nreg"),
                {pedido.cliforn, pedido.aluno})) {
        e.nomeAluno = coluna(q, "NOME");
        e.serieAluno = coluna(q, "SERIE");
    }
    // With NSITE 0 and NPED 812 the code is 812; with NSITE 55 it is 55.
    e.vCodigo = QString::number(pedido.nsite >= 1 ? pedido.nsite : pedido.nped);
    e.vNF = pedido.nf;
    e.vPeso = pedido.peso;
    e.especie = pedido.especie;
    // A header with no box count, or with 0, still gives one label block.
    e.caixas = std::max(1, pedido.caixas);
    e.nped = pedido.nped;
    return e;
}

void PreencheMalaDir(db::Query& malaDir, const EtiquetaPedido& e)
{
    // The buffer may come from an earlier label: it is closed before its statement changes, and
    // its filter is dropped because it could hide the new row.
    malaDir.close();
    malaDir.setFiltered(false);
    // The condition is false for every row, so the query brings the columns of the table and no
    // data.
    malaDir.setSql(QStringLiteral("select * from maladir where 1=0"));
    // Keeps the posted row in the buffer.
    malaDir.setCachedUpdates(true);
    malaDir.open();
    malaDir.append();
    const auto poe = [&](const char* campo, const QVariant& valor) {
        malaDir[QString::fromLatin1(campo)].setValue(valor);
    };
    poe("CODIGO", QString::number(e.nped));
    poe("NOME", e.vNome);
    poe("ENDERECO", e.vEnd);
    poe("BAIRRO", e.vBairro);
    poe("CIDADE", e.cidade);
    poe("ESTADO", e.estado);
    poe("CEP", e.cep);
    poe("NF", e.vNF);
    poe("ASSIN", e.vTransp);
    // NPED receives the number shown on the label, which may be the web-shop one, while CODIGO
    // above holds the order number.
    poe("NPED", e.vCodigo.toInt());
    malaDir.post();
    malaDir.first();
}

QList<LinhaEtiqueta> LinhasEtiquetaTexto(const EtiquetaPedido& e)
{
    const auto dado = [](const QString& t) -> QString { return QStringLiteral("  ") + Bib::RetiraAcentos(t); };
    QList<LinhaEtiqueta> linhas;
    for (int caixa = 1; caixa <= e.caixas; ++caixa) {
        // Rows before this box's block: box 1 fills rows 1 to 12, and box 3 has 24 before it and
        // fills 25 to 36.
        const int b = 12 * (caixa - 1);
        QString notaPeso = QStringLiteral("  ");
        // The weight is printed only together with an invoice number.
        if (!e.vNF.isEmpty())
            notaPeso += QStringLiteral("Nota Fiscal: ") + Bib::RetiraAcentos(e.vNF) + QStringLiteral("   Peso  : ")
                        + Bib::RetiraAcentos(e.vPeso);
        // The second of three boxes adds the kind and 2/3; a single box gets no count.
        if (e.caixas >= 2)
            notaPeso += QStringLiteral("   ") + Bib::RetiraAcentos(e.especie) + QLatin1Char(' ')
                        + QString::number(caixa) + QLatin1Char('/') + QString::number(e.caixas);
        // Row 6 of the block gets no entry, which sets the address apart from the invoice line.
        linhas << LinhaEtiqueta{b + 1, QStringLiteral("  DESTINATARIO: ")} << LinhaEtiqueta{b + 2, dado(e.vNome)}
               << LinhaEtiqueta{b + 3, dado(e.vEnd)} << LinhaEtiqueta{b + 4, dado(e.vBairro)}
               << LinhaEtiqueta{b + 5, dado(e.vCEPCIDUF)} << LinhaEtiqueta{b + 7, notaPeso}
               << LinhaEtiqueta{b + 8, QStringLiteral("  Transp: ") + Bib::RetiraAcentos(e.vTransp)};
        // These blanks carry the block to its full 12 rows, so that the next box starts at the
        // right height.
        for (int r = 9; r <= 12; ++r)
            linhas << LinhaEtiqueta{b + r, QStringLiteral(" ")};
    }
    return linhas;
}

} // namespace nvx::sales
