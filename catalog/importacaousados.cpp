/*
 * Brings a spreadsheet of used books into the product registry in two stages. importa() turns each
 * sheet row into a row of the work table AUXPLAN, filling gaps from editions already in LIVROS and
 * marking with "GERAR" the rows that can become new products. Then gravaAjuste() or
 * gravaProdutos() reads back the rows that have a code and passes each through gravaItem(), which
 * writes LIVROS and CAD_EV. After gravaProdutos() the work rows and the list of created products
 * stay until concluiCompra() keeps the products or encerra() removes them. Lookup results are
 * cached in the object, so one instance serves one import at a time.
 */
#include "catalog/importacaousados.h"

#include "core/bib/bib_codigos.h"
#include "core/bib/bib_codigos_novos.h"
#include "core/bib/bib_esgotado.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_numeros.h"
#include "core/bib/bib_produtos.h"
#include "core/bib/bib_textos.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/sheet/escritorxlsx.h"
#include "stock/lancamento/lancamentoestoque.h"

#include <QAtomicInt>
#include <QDateTime>
#include <cmath>

namespace nvx::catalog {

namespace {

// The order here is the column order of the model workbook. ISBN has to stay first, because
// GravaModeloUsados() formats column 0 as text. Reading goes by name, so a user's sheet may order
// its columns freely, but a renamed entry must also change in importa().
const char* const kColunasModelo[] = {"ISBN",       "TITULO", "AUTOR",   "ANO",          "EDICAO", "EDITORA",
                                      "PRECO_CUSTO", "PRECO_CAPA", "PRECO_VENDA", "PESO", "QTPAG",  "ESTANTE",
                                      "ENCADERNACAO", "IDIOMA", "LOCAL",   "QTDE",         "CONSERVACAO"};

QString corta(const QString& s, int n)
{
    return s.left(n);
}

// A null QVariant is bound as SQL null, so a missing value reaches the table as null and not as an
// empty text.
QVariant textoOuNulo(const QString& s)
{
    return s.isEmpty() ? QVariant() : QVariant(s);
}

// The other form of an ISBN: ISBN-10 of an EAN-13, EAN-13 of an ISBN-10; empty
// when there is none.
QString outraForma(const QString& isbn)
{
    // Codes of another length never reach the conversion; the empty answer is then left out of the
    // search list by carregaEdicoes().
    return isbn.size() == 10 || isbn.size() == 13 ? Bib::OutraFormaISBN(isbn) : QString();
}

// The saving methods take this once per run and hand it to every row, so all products of a run
// carry the same DTATUAL.
QDateTime agora()
{
    return core::principal().fDataHoraServidor->pegaDataHora();
}

} // namespace

QVariant PlanilhaUsados::valor(int linha, const char* coluna) const
{
    // An absent column gives -1; with a repeated column name the first one counts.
    const int c = colunas.indexOf(QString::fromUtf8(coluna));
    if (c < 0 || linha < 0 || linha >= linhas.size())
        return {};
    // value() answers a null QVariant when the row has fewer cells than the header, where at()
    // would not accept the index.
    return linhas.at(linha).value(c);
}

QString PlanilhaUsados::texto(int linha, const char* coluna) const
{
    const QVariant v = valor(linha, coluna);
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        // A numeric ISBN cell must keep all its digits: 9788535902778.0 becomes "9788535902778",
        // while QString::number on the double would give "9.78854e+12". Below 1e15 a double holds
        // whole numbers exactly and the cast to qint64 cannot overflow.
        if (std::floor(d) == d && std::abs(d) < 1e15)
            return QString::number(qint64(d));
        return QString::number(d);
    }
    // A date cell counts as empty text, so a date under ANO leaves the year of the known edition
    // in place.
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
        return {};
    return v.toString().trimmed();
}

double PlanilhaUsados::numero(int linha, const char* coluna) const
{
    const QVariant v = valor(linha, coluna);
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
        return v.toDouble();
    if (v.typeId() != QMetaType::QString)
        return 0;
    // A number kept as text is read with either decimal mark; any other text is empty.
    QString t = v.toString().trimmed();
    // Only a comma makes the dots thousands marks: "1.234,56" becomes "1234.56", while "1.234"
    // without a comma is read as 1.234.
    if (t.contains(QLatin1Char(',')))
        t = t.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double d = t.toDouble(&ok);
    // Text with anything besides the number, such as "R$ 10", fails the conversion and counts as
    // 0.
    return ok ? d : 0;
}

bool LeAreaDados(const QString& arquivo, const QStringList& obrigatorias, const QString& faltam, bool maiusculas,
                 PlanilhaUsados& p, QString* erro)
{
    // Cleared before the first check, so a failed read never leaves the rows of an earlier sheet
    // in `p`.
    p = {};
    QList<sheet::LinhaPlanilha> linhas;
    if (!sheet::LeitorPlanilha::le(arquivo, QStringLiteral("DADOS"), linhas) || linhas.isEmpty()) {
        if (erro)
            *erro = QStringLiteral("O arquivo selecionado não é uma planilha válida ou não foi definida a área DADOS");
        return false;
    }
    QStringList colunas;
    // takeFirst() removes the header from `linhas`, so row 0 of the result is the first data row.
    for (const QVariant& v : linhas.takeFirst())
        colunas << (maiusculas ? v.toString().trimmed().toUpper() : v.toString().trimmed());
    for (const QString& obrigatoria : obrigatorias) {
        if (!colunas.contains(obrigatoria)) {
            if (erro)
                *erro = faltam;
            return false;
        }
    }
    // The result is filled only after every required column was found.
    p.colunas = colunas;
    p.linhas = std::move(linhas);
    return true;
}

bool LePlanilhaUsados(const QString& arquivo, PlanilhaUsados& p, QString* erro)
{
    return LeAreaDados(arquivo, {QStringLiteral("TITULO"), QStringLiteral("PRECO_VENDA"), QStringLiteral("QTDE")},
                       QStringLiteral("Planilha inválida. Faltam os campos TITULO, PRECO_VENDA ou QTDE"), true, p, erro);
}

// The whole text must match after trimming and upper-casing: " Capa dura " gives "C", but "CAPA
// DURA COM JACKET" gives nothing and the binding is stored as null.
QString AchaBinding(const QString& encadernacao)
{
    const QString e = encadernacao.trimmed().toUpper();
    if (e == QLatin1String("CAPA DURA"))
        return QStringLiteral("C");
    if (e == QLatin1String("BROCHURA"))
        return QStringLiteral("P");
    if (e == QLatin1String("ESPIRAL"))
        return QStringLiteral("S");
    return {};
}

bool GravaModeloUsados(const QString& arquivo)
{
    sheet::EscritorXlsx planilha(arquivo);
    if (!planilha.aberto())
        return false;
    int c = 0;
    for (const char* nome : kColunasModelo) {
        planilha.escreve(0, c, QString::fromLatin1(nome));
        planilha.larguraColuna(c, 17);
        ++c;
    }
    // The ISBN column keeps what is typed as text (leading zeros).
    for (int l = 1; l <= 1000; ++l)
        planilha.escreve(l, 0, QString(), sheet::EscritorXlsx::Estilo::Texto);
    // The answer is that of closing the file, so a workbook that opened but could not be finished
    // also reports failure.
    return planilha.fecha();
}

ImportacaoUsados::ImportacaoUsados(db::Connection& conn) : conn_(conn)
{
    // Shared by all imports of the process, it separates two that start in the same millisecond.
    // The time in the key is UTC, so a change to or from summer time cannot repeat it.
    static QAtomicInt seq;
    sessao_ = QStringLiteral("%1-%2-%3")
                  .arg(core::principal().NrHDLocal)
                  .arg(QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddhhmmsszzz")))
                  .arg(seq.fetchAndAddRelaxed(1));
}

// Looks up the editions of all valid ISBNs of the sheet before the rows are processed. Each code
// is searched in both forms, so a book registered by its ISBN-10 is found from a sheet that gives
// the EAN-13.
void ImportacaoUsados::carregaEdicoes(const PlanilhaUsados& p)
{
    edicoes_.clear();
    QStringList procurar;
    for (int i = 0; i < p.linhas.size(); ++i) {
        const QString isbn = p.texto(i, "ISBN");
        if (!Bib::EhCodigoISBN(isbn))
            continue;
        procurar << isbn;
        if (const QString o = outraForma(isbn); !o.isEmpty())
            procurar << o;
    }
    procurar.removeDuplicates();
    // Limits the parameters of one statement: 1200 distinct codes run as three queries of 500, 500
    // and 200.
    constexpr int kLote = 500;
    for (int i = 0; i < procurar.size(); i += kLote) {
        const QStringList lote = procurar.mid(i, kLote);
        QStringList marcas;
        for (int k = 0; k < lote.size(); ++k)
            marcas << QStringLiteral(":p%1").arg(k);
        db::Query q(&conn_);
        // Only the generated parameter names enter the SQL text; the codes are bound. The order
        // decides which product represents an ISBN held by several: a blank or null STATCD sorts
        // first, then the lowest NBOOK, and the check below keeps the first one met.
        q.setSql(QStringLiteral("select nbook, isbn1, autor, ano, edition, peso, publisher, subj1 from livros "
                                "where isbn1 in (%1) order by coalesce(statcd, ''), nbook")
                     .arg(marcas.join(QLatin1Char(','))));
        for (int k = 0; k < lote.size(); ++k)
            q.setParam(QStringLiteral("p%1").arg(k), lote.at(k));
        q.open();
        for (; !q.eof(); q.next()) {
            // Trimmed because importa() searches the hash with trimmed sheet text, and a padded
            // key would never match.
            const QString isbn1 = q.fieldByName(QStringLiteral("isbn1")).asString().trimmed();
            if (edicoes_.contains(isbn1))
                continue;
            const auto s = [&q](const char* c) { return q.fieldByName(QString::fromLatin1(c)).asString().trimmed(); };
            edicoes_.insert(isbn1, {s("nbook"), isbn1, s("autor"), s("ano"), s("edition"), s("publisher"), s("subj1"),
                                    q.fieldByName(QStringLiteral("peso")).asFloat()});
        }
    }
}

// Unknown names are cached too, with an empty code, so a misspelt publisher repeated over 300 rows
// is looked up once. The key is the exact text: two spellings of a name are two lookups.
QString ImportacaoUsados::editoraDe(const QString& nome)
{
    if (nome.isEmpty())
        return {};
    auto it = editoras_.constFind(nome);
    if (it != editoras_.constEnd())
        return *it;
    QString codigo;
    if (Bib::ExisteFornecedor(nome)) {
        // The code comes from the first row of the shared dataset DM->Editoras, so nothing may
        // reposition or reopen it between the check and this read.
        core::DM->Editoras.first();
        codigo = core::DM->Editoras[QStringLiteral("CODIGO")].asString().trimmed();
    }
    editoras_.insert(nome, codigo);
    return codigo;
}

QString ImportacaoUsados::especDe(const QString& texto)
{
    if (texto.isEmpty())
        return {};
    auto it = especs_.constFind(texto);
    if (it != especs_.constEnd())
        return *it;
    const QString codigo = Bib::CodigoEspec(texto).trimmed();
    especs_.insert(texto, codigo);
    return codigo;
}

// Sheet values win over those of the known edition, and an empty cell keeps the edition's value.
// All rows go in under one transaction, including those without a code, which the screen can count
// with semCadastro() and drop with exclui().
int ImportacaoUsados::importa(const PlanilhaUsados& p, const std::function<void(int)>& progresso)
{
    carregaEdicoes(p);
    const bool temCapa = p.tem("PRECO_CAPA");
    const bool temCusto = p.tem("PRECO_CUSTO");
    db::Transaction t(conn_);
    // A second import by the same object replaces its earlier rows. Being inside the transaction,
    // the earlier rows survive if the new import fails.
    conn_.exec(QStringLiteral("delete from auxplan where sessao = ?"), {sessao_});
    // The 23 columns must keep the order of the values bound below. Some names differ from the
    // sheet: PRECO takes the cover price, PR_MKT the sale price and SINOPSE the CONSERVACAO text.
    const QString insere = QStringLiteral(
        "insert into auxplan (sessao, nreg, nbook, isbn, titulo, autor, author, ano, edicao, editora, publisher, subj1, "
        "assunto, binding, peso, qtpag, preco, prcusto, pr_mkt, qtde, local, idioma, sinopse) "
        "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (int i = 0; i < p.linhas.size(); ++i) {
        QString nbook, isbn, autor, ano, edicao, publisher, subj1;
        double peso = 0;
        const QString isbnPlanilha = p.texto(i, "ISBN");
        if (Bib::EhCodigoISBN(isbnPlanilha)) {
            auto e = edicoes_.constFind(isbnPlanilha);
            if (e == edicoes_.constEnd())
                e = edicoes_.constFind(outraForma(isbnPlanilha));
            // The used copy becomes a product of its own: the edition found only lends its values,
            // and its NBOOK is not reused. The ISBN is taken in the form the registry holds, which
            // may differ from the sheet's.
            if (e != edicoes_.constEnd()) {
                nbook = QStringLiteral("GERAR");
                isbn = e->isbn1;
                autor = e->autor;
                ano = e->ano;
                edicao = e->edition;
                peso = e->peso;
                publisher = e->publisher;
                subj1 = e->subj1;
            } else {
                isbn = isbnPlanilha;
            }
        }
        const double venda = p.numero(i, "PRECO_VENDA");
        // Cover falls back to sale and cost to cover: a sale price of 30 alone gives 30 for all
        // three, and 30 with a cover of 50 gives a cost of 50. Only an empty cell falls back; a
        // typed 0 stays 0.
        const double capa = temCapa && !p.valor(i, "PRECO_CAPA").isNull() ? p.numero(i, "PRECO_CAPA") : venda;
        const double custo = temCusto && !p.valor(i, "PRECO_CUSTO").isNull() ? p.numero(i, "PRECO_CUSTO") : capa;
        QString author;
        // The surname is set only when the sheet names an author; an author that came from the
        // edition leaves AUTHOR null in the work row.
        if (const QString a = p.texto(i, "AUTOR"); !a.isEmpty()) {
            autor = a;
            author = Bib::SobrenomeAutor(a);
        }
        const QString editora = p.texto(i, "EDITORA");
        if (!editora.isEmpty()) {
            // An unknown publisher name does not erase the edition's code; the typed name is still
            // kept in EDITORA.
            if (const QString c = editoraDe(editora); !c.isEmpty())
                publisher = c;
        }
        if (const QString a = p.texto(i, "ANO"); !a.isEmpty())
            ano = a;
        if (const QString e = p.texto(i, "EDICAO"); !e.isEmpty())
            edicao = e;
        const QString assunto = p.texto(i, "ESTANTE");
        if (const QString c = especDe(assunto); !c.isEmpty())
            subj1 = c;
        // Weights are stored whole, so 350.4 becomes 350; an empty, zero or negative cell keeps
        // the edition's weight.
        if (const double pe = p.numero(i, "PESO"); pe > 0)
            peso = std::round(pe);
        // A book without a known edition can still be registered once both its publisher and its
        // subject have codes. Otherwise NBOOK stays null and the saving methods pass over the row.
        if (nbook.isEmpty() && !publisher.isEmpty() && !subj1.isEmpty())
            nbook = QStringLiteral("GERAR");
        const double qtpag = p.numero(i, "QTPAG");
        // NREG is the data row counted from 1 and is how exclui() and gravaProdutos() address the
        // row. The casts to int drop decimals, so a QTDE of 2.7 is stored as 2.
        conn_.exec(insere,
                   {sessao_, i + 1, textoOuNulo(nbook), textoOuNulo(corta(isbn, 13)), corta(p.texto(i, "TITULO"), 100),
                    textoOuNulo(corta(autor, 100)), textoOuNulo(corta(author, 100)), textoOuNulo(corta(ano, 4)),
                    textoOuNulo(corta(edicao, 4)), textoOuNulo(corta(editora, 60)), textoOuNulo(publisher),
                    textoOuNulo(subj1), textoOuNulo(corta(assunto, 100)),
                    textoOuNulo(AchaBinding(p.texto(i, "ENCADERNACAO"))), peso > 0 ? QVariant(peso) : QVariant(),
                    qtpag > 0 ? QVariant(int(qtpag)) : QVariant(), capa, custo, venda, int(p.numero(i, "QTDE")),
                    textoOuNulo(corta(p.texto(i, "LOCAL"), 10)), textoOuNulo(corta(p.texto(i, "IDIOMA"), 20)),
                    textoOuNulo(p.texto(i, "CONSERVACAO"))});
        if (progresso)
            progresso(i + 1);
    }
    t.commit();
    return int(p.linhas.size());
}

int ImportacaoUsados::semCadastro()
{
    // Null and empty both mean no code. This condition must stay the exact opposite of the one in
    // linhasComCodigo(), or a row would be neither counted as missing nor saved.
    return conn_.scalar(QStringLiteral("select count(*) from auxplan where sessao = ? and (nbook is null or nbook = '')"),
                        {sessao_})
        .toInt();
}

void ImportacaoUsados::exclui(int nreg)
{
    conn_.exec(QStringLiteral("delete from auxplan where sessao = ? and nreg = ?"), {sessao_, nreg});
}

// Runs inside the caller's transaction and opens none. reservaCodigos() must have run in that same
// transaction, since it resets the marketplace numbers used here. An empty answer means that the
// row's code is not in LIVROS; nothing was written and the callers skip the row.
QString ImportacaoUsados::gravaItem(const QVariantMap& r, const QString& codigoNovo, const QDateTime& agora)
{
    const auto s = [&r](const char* c) { return r.value(QString::fromLatin1(c)).toString().trimmed(); };
    const auto n = [&r](const char* c) { return r.value(QString::fromLatin1(c)).toDouble(); };
    QString nbook = s("NBOOK");
    const bool novo = nbook == QLatin1String("GERAR");
    // The product's values where the row has none.
    QVariantMap atual;
    if (novo) {
        nbook = codigoNovo;
    } else {
        db::Query q(&conn_);
        q.setSql(QStringLiteral("select * from livros where nbook = :nbook"));
        q.setParam(QStringLiteral("nbook"), nbook);
        q.open();
        if (q.isEmpty())
            return {};
        // Upper-case keys let the lookups below work however the driver spells the column names.
        for (int i = 0; i < q.fieldCount(); ++i)
            atual.insert(q.field(i).name().toUpper(), q.field(i).value());
    }
    // The row's text wins, else the stored value. For a new product `atual` is empty, so a missing
    // text becomes null.
    const auto ou = [&](const char* coluna, const QString& daLinha) {
        return daLinha.isEmpty() ? atual.value(QString::fromLatin1(coluna)) : QVariant(daLinha);
    };
    // Same rule for numbers, with 0 as missing: a row without weight keeps a stored 350.
    const auto positivo = [&](const char* coluna, const QVariant& v) {
        return v.toDouble() > 0 ? v : atual.value(QString::fromLatin1(coluna));
    };
    const auto t = [](const QVariant& v) { return v.toString().trimmed(); };
    const QString publisher = s("PUBLISHER");
    const QString fornecedor = t(atual.value(QStringLiteral("SUPPLIER")));
    // The supplier goes the other way: a stored one is kept and the publisher's code only fills a
    // blank. CONSERVACAO has no fallback, so a row without it clears the stored text.
    const QVariant author = ou("AUTHOR", corta(s("AUTHOR"), 20)), autor = ou("AUTOR", s("AUTOR")),
                   title = ou("TITLE", corta(s("TITULO"), 75)), pub = ou("PUBLISHER", publisher),
                   subj1 = ou("SUBJ1", s("SUBJ1")), binding = ou("BINDING", s("BINDING")),
                   peso = positivo("PESO", n("PESO")),
                   qtpag = positivo("QTPAG", n("QTPAG") > 0 ? QVariant(int(n("QTPAG"))) : QVariant()),
                   ano = ou("ANO", s("ANO")), edition = ou("EDITION", s("EDICAO")),
                   supplier = fornecedor.isEmpty() ? textoOuNulo(publisher) : QVariant(fornecedor),
                   conservacao = textoOuNulo(s("SINOPSE"));
    const double prcusto = n("PRCUSTO"), list = n("PRECO"), sellpr = n("PR_MKT");
    // Both statements below bind this list in this order; a column added here must be placed at
    // the same position in the insert and in the update.
    const QVariantList valores{author, autor, title, pub, subj1, binding, peso, qtpag, ano, edition, supplier,
                               conservacao, prcusto, list, sellpr, agora};
    QString isbn1;
    if (novo) {
        isbn1 = s("ISBN");
        QVariantList v{nbook, textoOuNulo(isbn1), agora.date()};
        v << valores << true;
        conn_.exec(QStringLiteral("insert into livros (nbook, isbn1, dtcad, author, autor, title, publisher, subj1, "
                                  "binding, peso, qtpag, ano, edition, supplier, conservacao, prcusto, list, sellpr, "
                                  "dtatual, statcd, tpprod, cst, ativo, di, moeda, cadlocal) values (?, ?, ?, ?, ?, ?, ?, "
                                  "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'U', 'L', '1', ?, 'D', 'R$', 'S')"),
                   v);
    } else {
        // The registered ISBN1 is kept on an update and also goes to the marketplace row; the ISBN
        // of the work row is not used.
        isbn1 = t(atual.value(QStringLiteral("ISBN1")));
        QVariantList v = valores;
        v << true << nbook;
        conn_.exec(QStringLiteral("update livros set author = ?, autor = ?, title = ?, publisher = ?, subj1 = ?, "
                                  "binding = ?, peso = ?, qtpag = ?, ano = ?, edition = ?, supplier = ?, conservacao = ?, "
                                  "prcusto = ?, list = ?, sellpr = ?, dtatual = ?, statcd = 'U', tpprod = 'L', cst = '1', "
                                  "ativo = ?, di = 'D', moeda = 'R$', cadlocal = 'S' where nbook = ?"),
                   v);
        // A product that already has an active marketplace row gets no second one, and the
        // existing row is left as it is. Inactive rows do not count, so a new row is then added.
        if (conn_.scalar(QStringLiteral("select count(*) from cad_ev where nbook = ? and ativo = ?"), {nbook, true})
                .toInt()
            > 0)
            return nbook;
    }
    // The marketplace row, from the product as just written.
    const QString autorEV = t(autor).isEmpty() ? t(author) : t(autor);
    const QString codPub = t(pub);
    // Each publisher name and shelf is worked out once per code. The iterators `ed` and `es`
    // belong to different hashes, so inserting into the second does not invalidate the first.
    auto ed = editorasEV_.constFind(codPub);
    if (ed == editorasEV_.constEnd())
        ed = editorasEV_.insert(codPub, corta(Bib::CapitalizaPalavras(Bib::NomeEditoraEV(codPub)), 60));
    const QString codEsp = t(subj1);
    auto es = estantes_.constFind(codEsp);
    if (es == estantes_.constEnd())
        es = estantes_.insert(codEsp, corta(Bib::EstanteEspec(codEsp), 50));
    // The block is empty when the next number has passed the last, as in the initial 1 and 0. A
    // block starting at 5001 ends at 6000, and the row after that takes a new one. Numbers left
    // over after a run are not used by the next.
    if (proximoEV_ > ultimoEV_) {
        // Marketplace numbers are taken in blocks: one step on their counter per block.
        constexpr int kBloco = 1000;
        proximoEV_ = Bib::ReservaRegistros(conn_, QStringLiteral("CAD_EV"), QStringLiteral("COD_EV"), kBloco);
        ultimoEV_ = proximoEV_ + kBloco - 1;
    }
    const qint64 codEV = proximoEV_++;
    // The marketplace price is the sale price, or the cover price when the sale price is 0. VOLUME
    // can only come from an existing product.
    conn_.exec(QStringLiteral("insert into cad_ev (cod_ev, nbook, isbn, autor, titulo, editora, ano, estante, preco, "
                              "conservacao, peso, statcd, edicao, volume, binding, local, idioma, ativo, dtatual) "
                              "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'U', ?, ?, ?, ?, ?, ?, ?)"),
               {codEV, nbook, textoOuNulo(isbn1), corta(Bib::CapitalizaPalavras(autorEV), 100),
                corta(Bib::CapitalizaPalavras(t(title)), 100), *ed, ano, *es, sellpr != 0 ? sellpr : list, conservacao,
                peso.isNull() ? QVariant() : QVariant(std::round(peso.toDouble())), edition,
                atual.value(QStringLiteral("VOLUME")), binding, textoOuNulo(s("LOCAL")), textoOuNulo(s("IDIOMA")), true,
                agora});
    return nbook;
}

ImportacaoUsados::Gravacao ImportacaoUsados::gravaAjuste(const std::function<void(int)>& progresso)
{
    Gravacao g;
    db::Transaction t(conn_);
    std::vector<QVariantMap> rows = linhasComCodigo();
    // One code is reserved per row marked "GERAR", and `proximo` advances only on those: for rows
    // GERAR, 12345, GERAR the first takes code 0 and the third code 1. The test in the loop must
    // stay the same as the one in reservaCodigos(), or at() would run past the list.
    QStringList codigos = reservaCodigos(rows);
    int proximo = 0;
    const QDateTime momento = agora();
    stock::EntradaEstoque entrada(conn_, QStringLiteral("INCLUSÃO DE USADOS VIA PLANILHA"));
    for (const QVariantMap& r : rows) {
        const bool novo = r.value(QStringLiteral("NBOOK")).toString().trimmed() == QLatin1String("GERAR");
        const QString nbook = gravaItem(r, novo ? codigos.at(proximo++) : QString(), momento);
        // A row whose product no longer exists adds nothing to stock or totals, yet it goes with
        // the others in the final delete.
        if (nbook.isEmpty())
            continue;
        const stock::ProdutoEstoque p{nbook, QStringLiteral("D"), QStringLiteral("L"), QStringLiteral("R$"),
                                      r.value(QStringLiteral("PRECO")).toDouble(), r.value(QStringLiteral("PR_MKT")).toDouble(),
                                      r.value(QStringLiteral("PRCUSTO")).toDouble()};
        g.valor += entrada.soma(p, QStringLiteral("Usados"), r.value(QStringLiteral("LOCAL")).toString().trimmed(),
                                r.value(QStringLiteral("QTDE")).toInt());
        ++g.produtos;
        if (progresso)
            progresso(g.produtos);
    }
    // The header is closed with the total only after every row has been added, and still before
    // the commit, so header and movements stand or fall together.
    entrada.fecha(g.valor);
    g.nped = entrada.nped();
    conn_.exec(QStringLiteral("delete from auxplan where sessao = ?"), {sessao_});
    t.commit();
    // Once committed, the products belong to the saved entry, and a later encerra() must not
    // remove them.
    criados_.clear();
    return g;
}

// Copies the rows into memory, so the query is finished before the callers write to AUXPLAN and to
// the product tables.
std::vector<QVariantMap> ImportacaoUsados::linhasComCodigo()
{
    db::Query linhas(&conn_);
    linhas.setSql(QStringLiteral("select * from auxplan where sessao = :s and nbook is not null and nbook <> '' "
                                 "order by nreg"));
    linhas.setParam(QStringLiteral("s"), sessao_);
    linhas.open();
    std::vector<QVariantMap> rows;
    for (; !linhas.eof(); linhas.next()) {
        QVariantMap r;
        for (int i = 0; i < linhas.fieldCount(); ++i)
            r.insert(linhas.field(i).name().toUpper(), linhas.field(i).value());
        rows.push_back(std::move(r));
    }
    return rows;
}

// Has to be called inside the transaction that saves the rows: besides taking the codes, it makes
// gravaItem() reserve a fresh marketplace block at its first need.
QStringList ImportacaoUsados::reservaCodigos(const std::vector<QVariantMap>& rows)
{
    // A block left from a run that failed went back with its transaction.
    proximoEV_ = 1;
    ultimoEV_ = 0;
    int novos = 0;
    for (const QVariantMap& r : rows)
        novos += r.value(QStringLiteral("NBOOK")).toString().trimmed() == QLatin1String("GERAR") ? 1 : 0;
    return Bib::ReservaNbooks(conn_, novos);
}

std::vector<QVariantMap> ImportacaoUsados::gravaProdutos()
{
    db::Transaction t(conn_);
    std::vector<QVariantMap> rows = linhasComCodigo();
    const QStringList codigos = reservaCodigos(rows);
    int proximo = 0;
    const QDateTime momento = agora();
    // Collected apart and added to criados_ only after the commit, so a run rolled back leaves no
    // codes there for encerra() to delete.
    QStringList criados;
    for (QVariantMap& r : rows) {
        const bool novo = r.value(QStringLiteral("NBOOK")).toString().trimmed() == QLatin1String("GERAR");
        const QString nbook = gravaItem(r, novo ? codigos.at(proximo++) : QString(), momento);
        if (nbook.isEmpty())
            continue;
        if (novo)
            criados << nbook;
        // The real code replaces "GERAR" in the answer and in AUXPLAN. If the rows are saved
        // again, the product is found and updated instead of being created twice.
        r.insert(QStringLiteral("NBOOK"), nbook);
        conn_.exec(QStringLiteral("update auxplan set nbook = ? where sessao = ? and nreg = ?"),
                   {nbook, sessao_, r.value(QStringLiteral("NREG"))});
        // Records only the place and prices; QTDE is not passed here and stays in the answered row
        // for the order.
        stock::GravaLocalEstoque(conn_, {nbook, QStringLiteral("D"), QStringLiteral("L"), QStringLiteral("R$"),
                                         r.value(QStringLiteral("PRECO")).toDouble(),
                                         r.value(QStringLiteral("PR_MKT")).toDouble(),
                                         r.value(QStringLiteral("PRCUSTO")).toDouble()},
                                 r.value(QStringLiteral("LOCAL")).toString().trimmed());
    }
    t.commit();
    criados_ << criados;
    return rows;
}

// Forgetting the created codes is what keeps the products: encerra() may still be called
// afterwards and finds nothing to delete.
void ImportacaoUsados::concluiCompra()
{
    conn_.exec(QStringLiteral("delete from auxplan where sessao = ?"), {sessao_});
    criados_.clear();
}

void ImportacaoUsados::encerra()
{
    db::Transaction t(conn_);
    for (const QString& nbook : std::as_const(criados_)) {
        // A product already in use keeps all its rows, marketplace and stock included.
        if (Bib::ProdutoEmUso(nbook))
            continue;
        // The dependent rows go before the product they refer to.
        for (const char* tabela : {"cad_ev", "estoque", "livros"})
            conn_.exec(QStringLiteral("delete from %1 where nbook = ?").arg(QLatin1String(tabela)), {nbook});
    }
    conn_.exec(QStringLiteral("delete from auxplan where sessao = ?"), {sessao_});
    t.commit();
    criados_.clear();
}

} // namespace nvx::catalog
