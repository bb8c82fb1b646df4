/*
 * Reads a package of fixed-column text lines and applies it to the catalogue. le() has to succeed
 * first: it decodes the bytes into linhas_ and takes the line count and date from the header.
 * aplica() then runs the lines in order inside one transaction, and aplicaLinha() sends each to
 * its handler by the first character. The publishers are kept in editoras_, reloaded after the
 * lines that add or merge one, and PesqNBook tells the handlers what is already registered for a
 * product. Products whose stock must be flagged are only collected along the way and written in
 * groups before the commit.
 */
#include "catalog/pacotecatalogo.h"
#include "parties/juncaoeditoras.h"
#include "catalog/juncaoprodutos.h"
#include "core/bib/bib_codigos.h"
#include "core/bib/bib_esgotado.h"
#include "core/bib/bib_estoque.h"
#include "core/bib/bib_logs.h"
#include "core/bib/bib_produtos.h"
#include "core/bib/bib_sql.h"
#include "core/forms/tfrmstatus.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "platform/base/windows1252.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QLabel>
#include <cmath>

namespace nvx::catalog {

using nvx::core::DM;

namespace {

db::Connection& conexao()
{
    return DM->connection();
}

// A text field or null when blank, for the columns a blank leaves unchanged or empty.
QVariant ouNulo(const QString& valor)
{
    return valor.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(valor);
}

// The header's "dd/mm/yy": two-digit years within fifty years of today.
QDate dataDoCabecalho(const QString& texto)
{
    const QStringList partes = texto.split(QLatin1Char('/'));
    if (partes.size() != 3 || partes[2].size() != 2)
        return {};
    bool okD = false, okM = false, okA = false;
    const int d = partes[0].toInt(&okD), m = partes[1].toInt(&okM), a = partes[2].toInt(&okA);
    if (!okD || !okM || !okA)
        return {};
    // With 2025 as the current year the limit is 2075: "30" gives 2030, while "80" gives 2080 and
    // is moved back to 1980.
    int ano = 2000 + a;
    if (ano > QDate::currentDate().year() + 50)
        ano -= 100;
    // An impossible day such as 31/02 gives an invalid QDate, which le() refuses.
    return QDate(ano, m, d);
}

// An empty line has a null type, which no case matches, so it is passed over.
QChar tipoDe(const QString& linha)
{
    return linha.isEmpty() ? QChar() : linha.front();
}

// Tells the lines whose database errors aplica() reports as ErroLinha, with line index and
// statement, from those whose errors pass on unchanged.
bool linhaDeProduto(QChar tipo)
{
    return QStringLiteral("IAPDEQ").contains(tipo);
}

} // namespace

PacoteCatalogo::PacoteCatalogo() = default;
PacoteCatalogo::~PacoteCatalogo() = default;

// Finds in one query the product itself and the others that share its ISBN in either form. The row
// with the code fills the state; among the others the lowest code, compared as text, becomes
// `duplicado`, so "000120" is chosen before "000345". One call names one duplicate at most.
PacoteCatalogo::Produto PacoteCatalogo::PesqNBook(const QString& nbook, const QString& isbn)
{
    if (!pesq_) {
        pesq_ = std::make_unique<db::Query>(&conexao());
        pesq_->setSql(QStringLiteral("select nbook, flagpr, flagdados, publisher, di, statcd, "
                                     "(select count(*) from estoque e where e.nbook=livros.nbook) as estoques "
                                     "from livros where nbook=:n or isbn1=:i or isbn1=:o"));
    }
    db::Query& q = *pesq_;
    const QString outra = isbn.isEmpty() ? QString() : Bib::OutraFormaISBN(isbn);
    // A call that raised halfway may have left the query open, as it then never reached the close
    // at the end.
    q.close();
    q.setParam(QStringLiteral("n"), nbook);
    // A blank ISBN is bound as null, which equals nothing in SQL; bound as empty text it would
    // match the products whose ISBN is empty. When there is no other form, the same ISBN is bound
    // twice, which does no harm.
    q.setParam(QStringLiteral("i"), ouNulo(isbn));
    q.setParam(QStringLiteral("o"), ouNulo(outra.isEmpty() ? isbn : outra));
    Produto p;
    for (q.open(); !q.eof(); q.next()) {
        const QString codigo = q[QStringLiteral("NBOOK")].asString().trimmed();
        if (codigo == nbook) {
            p.existe = true;
            p.flagPr = q[QStringLiteral("FLAGPR")].asBoolean();
            p.flagDados = q[QStringLiteral("FLAGDADOS")].asBoolean();
            p.publisher = q[QStringLiteral("PUBLISHER")].asString();
            p.di = q[QStringLiteral("DI")].asString();
            p.estoques = q[QStringLiteral("ESTOQUES")].asInteger();
            continue;
        }
        const QString statcd = q[QStringLiteral("STATCD")].asString().trimmed();
        // Products with status U or S are never offered as duplicates.
        if (statcd != QLatin1String("U") && statcd != QLatin1String("S") && (p.duplicado.isEmpty() || codigo < p.duplicado))
            p.duplicado = codigo;
    }
    q.close();
    return p;
}

void PacoteCatalogo::verificaMercados()
{
    // Without marketplaces the status routine has nothing to change.
    mercados_ = true;
    // If the count fails, the assignment is not reached and mercados_ stays true, so the status
    // routine is still called.
    Bib::TentaPasso([&] { mercados_ = conexao().scalar(QStringLiteral("select count(*) from tab_mp")).toInt() > 0; });
}

// Positions count from 1 and both ends are included: 2 to 7 is six characters from index 1. A
// range beyond the end of a short line gives an empty string.
QString PacoteCatalogo::campo(const QString& linha, int de, int ate)
{
    return linha.mid(de - 1, ate - de + 1).trimmed();
}

// "00123" and "45" give 123.45; a part that is not a number counts as 0.
double PacoteCatalogo::preco(const QString& inteiro, const QString& centavos)
{
    return inteiro.toInt() + centavos.toInt() / 100.0;
}

// Accepts a decimal comma, so "1,25" gives 1.25. Blank, non-numeric, zero and negative values all
// give 0, which venda() takes as no factor.
double PacoteCatalogo::fator(const QString& ddd)
{
    QString t = ddd.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double f = t.toDouble(&ok);
    return ok && f > 0 ? f : 0;
}

// Cuts to cents and does not round: 12.349 gives 12.34.
double PacoteCatalogo::trunca2(double valor)
{
    // The small margin keeps a product like 0.29 * 100 = 28.999... on its cent.
    return std::floor(valor * 100.0 + 1e-6) / 100.0;
}

// Must return true before aplica() is called, since that loop indexes linhas_ up to quantidade_
// without a check of its own.
bool PacoteCatalogo::le(const QByteArray& bytes, QString* erro)
{
    linhas_ = fromWindows1252(bytes).split(QLatin1Char('\n'));
    for (QString& l : linhas_)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    // Line ends at the end of the file leave empty entries, which must not count as lines.
    while (!linhas_.isEmpty() && linhas_.last().isEmpty())
        linhas_.removeLast();
    // value(0) gives an empty header for an empty file, which then fails as an invalid header.
    const QString cabecalho = linhas_.value(0);
    bool ok = false;
    // The count includes the header: 10 means the header and nine lines to apply. Lines beyond the
    // count are accepted here and never applied.
    quantidade_ = campo(cabecalho, 8, 13).toInt(&ok);
    data_ = dataDoCabecalho(campo(cabecalho, 14, 21));
    QString motivo;
    if (!ok || quantidade_ < 1 || !data_.isValid())
        motivo = QStringLiteral("Cabeçalho do arquivo inválido");
    else if (linhas_.size() < quantidade_)
        motivo = QStringLiteral("O arquivo tem %1 linhas, o cabeçalho indica %2").arg(linhas_.size()).arg(quantidade_);
    if (erro)
        *erro = motivo;
    return motivo.isEmpty();
}

// Rebuilds the whole map. The keys are trimmed codes, and editora() trims what it looks for in the
// same way.
void PacoteCatalogo::carregaEditoras()
{
    editoras_.clear();
    db::Query fornec(&conexao());
    fornec.setSql(QStringLiteral("select codigo, ddd, distrib, ativo from cliforn where tipo='F'"));
    for (fornec.open(); !fornec.eof(); fornec.next()) {
        Editora e;
        e.fator = fator(fornec[QStringLiteral("DDD")].asString());
        e.distrib = fornec[QStringLiteral("DISTRIB")].asString().trimmed();
        e.ativo = fornec[QStringLiteral("ATIVO")].asString().trimmed() == QLatin1String("S");
        editoras_.insert(fornec[QStringLiteral("CODIGO")].asString().trimmed(), e);
    }
}

std::optional<PacoteCatalogo::Editora> PacoteCatalogo::editora(const QString& codigo) const
{
    const auto i = editoras_.constFind(codigo.trimmed());
    if (i == editoras_.constEnd())
        return std::nullopt;
    return *i;
}

// A list price of 50 with factor 1.2 sells at 60. An unknown publisher, or one without a factor,
// leaves the list price.
double PacoteCatalogo::venda(double lista, const QString& codigo) const
{
    const std::optional<Editora> e = editora(codigo);
    return e && e->fator > 0 ? lista * e->fator : lista;
}

// Applies the lines in one transaction, so an error that leaves this method undoes the whole
// package, its number in BASE included.
void PacoteCatalogo::aplica(int numero, const std::function<void(int)>& progresso, core::TfrmStatus* janela)
{
    janela_ = janela;
    ignoradas_ = 0;
    db::Connection& c = conexao();
    db::Transaction t(c);
    // Decided once per package; it tells EdLv whether to fill NSUPPL or leave it null in new
    // products.
    nsuppl_ = c.scalar(QStringLiteral("select count(*) from base where codigo='3282'")).toInt() > 0;
    carregaEditoras();
    verificaMercados();
    // From here atualizaEst() only collects codes. Both collections are emptied first, because a
    // run that failed may have left some behind.
    emPacote_ = true;
    estoques_.clear();
    estoquesVistos_.clear();
    // Resets the flag on every way out, exceptions included; otherwise later stock updates would
    // be collected and not written.
    struct FimDoPacote {
        bool& emPacote;
        ~FimDoPacote() { emPacote = false; }
    } fim{emPacote_};
    // Starts at 1, as entry 0 is the header.
    for (int i = 1; i < quantidade_; ++i) {
        const QString& linha = linhas_[i];
        try {
            aplicaLinha(linha);
        } catch (const db::DbError& e) {
            if (!linhaDeProduto(tipoDe(linha)))
                throw;
            // The statement of the line itself when it is a "Q" line.
            const QString sql = tipoDe(linha) == QLatin1Char('Q') ? campo(linha, 2, int(linha.size())) : e.sql();
            throw ErroLinha(i, sql, e.message());
        }
        if (progresso)
            progresso(i + 1);
    }
    // Still inside the transaction, so the stock flags are saved or undone together with the
    // lines.
    marcaEstoques();
    c.exec(QStringLiteral("update base set ultarq=?, bdatual=?"), {numero, data_});
    t.commit();
}

// Cases that end in break go on to the marketplace status at the bottom; those that return skip
// it.
void PacoteCatalogo::aplicaLinha(const QString& linha)
{
    const QChar tipo = tipoDe(linha);
    const QString nbook = campo(linha, 2, 7);
    QString editoraMP = campo(linha, 8, 13);
    QString status = QStringLiteral("7");
    switch (tipo.unicode()) {
    case 'I':
    case 'A':
        EdLv(QString(tipo), linha);
        break;
    case 'P':
    case 'D':
        AltPrSt(QString(tipo), linha);
        // Price lines hold the price where other lines hold the publisher, so the publisher
        // AltPrSt found in the registry replaces the one cut above.
        editoraMP = editoraRegistrada_;
        if (tipo == QLatin1Char('P'))
            status = QStringLiteral("6");
        break;
    case 'E':
        ExcluiLv(linha);
        break;
    case 'F':
        IncluiEditora(linha);
        return;
    case 'S':
        GravaEspec(linha);
        return;
    case 'Q':
        conexao().exec(campo(linha, 2, int(linha.size())));
        // The statement may have changed TAB_MP, so the answer is read again.
        verificaMercados();
        return;
    case 'J':
        // In this type columns 8 to 13 hold the product code that is kept, not a publisher.
        junta(nbook, editoraMP);
        return;
    case 'U': {
        const QString antiga = nbook, nova = editoraMP;
        if (antiga.isEmpty() || antiga == nova) {
            ++ignoradas_;
            return;
        }
        // A publisher already merged here, or never registered, is passed over.
        try {
            // This inner transaction lets a refused merge be undone alone while the package goes
            // on; other errors still leave the method.
            db::Transaction t(conexao());
            parties::JuntarEd(conexao(), antiga, nova);
            Bib::GravaLogUS(QStringLiteral("JuntarEd"), antiga, nova, 0);
            t.commit();
        } catch (const parties::RecusaJuncao&) {
            ++ignoradas_;
            return;
        }
        // Later lines must see the publishers as the merge left them.
        carregaEditoras();
        return;
    }
    // Unknown types are passed over without being counted in ignoradas_.
    default:
        return;
    }
    if (mercados_)
        Bib::AtualizaStatusMP(nbook, editoraMP.trimmed(), status);
}

// Handles both types alike: whether the product is inserted or updated depends on what PesqNBook
// finds, not on the letter. It then merges a product found with the same ISBN into this one, or
// notes the stock.
void PacoteCatalogo::EdLv(const QString&, const QString& linha)
{
    db::Connection& c = conexao();
    const QString nbook = campo(linha, 2, 7);
    const QString publisher = campo(linha, 8, 13);
    // Lines of 185 characters or more take the ISBN from a 13-character field at that position;
    // shorter ones from the 10-character field at 14.
    const QString isbn = linha.size() >= 185 ? campo(linha, 185, 197) : campo(linha, 14, 23);

    const Produto p = PesqNBook(nbook, isbn);
    const QString& duplicado = p.duplicado;

    const std::optional<Editora> ed = editora(publisher);
    const double lista = preco(campo(linha, 146, 150), campo(linha, 152, 153));
    const double sellpr = venda(lista, publisher);
    // A publisher that is not registered makes the product inactive.
    const bool ativo = ed && ed->ativo;
    // The publisher's distributor, when it has one, goes before the supplier on the line.
    const QString supplier = ed && !ed->distrib.isEmpty() ? ed->distrib : campo(linha, 156, 161);
    const QString anoLinha = campo(linha, 123, 126);
    const QString ano = anoLinha.isEmpty() ? QStringLiteral(" ") : anoLinha;
    const QString qtpagTexto = campo(linha, 162, 165);
    bool qtpagOk = false;
    const int qtpagValor = qtpagTexto.toInt(&qtpagOk);
    const QVariant qtpag = qtpagOk ? QVariant(qtpagValor) : QVariant(QMetaType::fromType<int>());
    // mid() counts from 0, so this is column 176, just after the field that ends at 175. Anything
    // but "R", a short line included, gives US$.
    const QString moeda = linha.mid(175, 1) == QLatin1String("R") ? QStringLiteral("R$") : QStringLiteral("US$");
    const QString author = campo(linha, 24, 43), title = campo(linha, 44, 118), tpprod = campo(linha, 154, 154),
                  di = campo(linha, 155, 155), statcd = campo(linha, 137, 137), statdt = campo(linha, 138, 145);
    const QString edition = campo(linha, 119, 122), volume = campo(linha, 127, 132), binding = campo(linha, 133, 133),
                  subj1 = campo(linha, 134, 136);

    if (!p.existe) {
        c.exec(QStringLiteral("insert into livros (nbook, publisher, isbn1, author, title, edition, ano, volume, binding, "
                              "subj1, statcd, statdt, list, tpprod, di, supplier, qtpag, nsuppl, moeda, sellpr, cst, "
                              "dtcad, dtatual, flagpr, ativo) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,'1',?,?,?,?)"),
               {nbook, publisher, isbn, author, title, edition, ano, volume, binding, subj1, statcd, statdt, lista,
                tpprod, di, supplier, qtpag, nsuppl_ ? ouNulo(campo(linha, 166, 175)) : ouNulo(QString()), moeda, sellpr,
                data_, data_, false, ativo});
    } else {
        // FLAGPR protects prices and status, FLAGDADOS the descriptive data. With both set the
        // method ends here, so neither the duplicate merge nor the stock step runs.
        const bool flagPr = p.flagPr, flagDados = p.flagDados;
        if (flagPr && flagDados)
            return;
        QStringList colunas;
        QVariantList valores;
        if (!flagDados) {
            // The coalesce columns keep their value when the line is blank; the others are
            // overwritten even by a blank. The values below must follow the order of the marks.
            colunas << QStringLiteral("publisher=?, isbn1=?, author=?, title=?, tpprod=?, ano=?, di=?, "
                                      "edition=coalesce(?, edition), volume=coalesce(?, volume), "
                                      "binding=coalesce(?, binding), subj1=coalesce(?, subj1), supplier=?, qtpag=?, "
                                      "dtatual=?, moeda=?, ativo=?");
            valores << publisher << isbn << author << title << tpprod << ano << di << ouNulo(edition) << ouNulo(volume)
                    << ouNulo(binding) << ouNulo(subj1) << supplier << qtpag << data_ << moeda << ativo;
        }
        if (!flagPr) {
            colunas << QStringLiteral("list=?, sellpr=?, statcd=?, statdt=?");
            valores << lista << sellpr << statcd << statdt;
        }
        // Goes last, for the mark in the where part.
        valores << nbook;
        c.exec(QStringLiteral("update livros set ") + colunas.join(QStringLiteral(", ")) + QStringLiteral(" where nbook=?"),
               valores);
    }

    // Done once the row of `nbook` has been written, so the merge has a LIVROS row to merge into.
    if (!duplicado.isEmpty()) {
        core::TfrmStatus* j = janela_;
        if (j) {
            j->lbl1->setText(QStringLiteral("Produtos: ") + duplicado + QStringLiteral(" > ") + nbook);
            j->Mostra();
        }
        JuntarEExcluir(duplicado, nbook, j);
        if (j)
            j->hide();
        // The merge may have brought stock rows.
        AtualizaEst(nbook, di);
    } else {
        // The count PesqNBook took is still right here, since no merge has moved stock rows.
        atualizaEst(nbook, di, p.estoques);
    }
}

// Updates the prices of a registered product, and for "P" also its status and status date. A
// product with FLAGPR keeps its own prices.
void PacoteCatalogo::AltPrSt(const QString& vop, const QString& linha)
{
    db::Connection& c = conexao();
    const QString nbook = campo(linha, 2, 7);
    const Produto p = PesqNBook(nbook);
    // Set before the early return, so aplicaLinha never uses the publisher of an earlier line; for
    // an unknown product it is empty.
    editoraRegistrada_ = p.publisher;
    if (!p.existe || p.flagPr)
        return;
    const QString& publisher = p.publisher;
    const double lista = preco(campo(linha, 8, 12), campo(linha, 14, 15));
    // The factor is applied to the uncut list price and the result is then cut: 39.90 with factor
    // 1.15 is 45.885 and becomes 45.88.
    const double valores[2] = {trunca2(lista), trunca2(venda(lista, publisher))};
    if (vop == QLatin1String("P"))
        c.exec(QStringLiteral("update livros set dtatual=?, list=?, sellpr=?, statcd=?, statdt=? where nbook=?"),
               {data_, valores[0], valores[1], campo(linha, 16, 16), campo(linha, 17, 24), nbook});
    else
        c.exec(QStringLiteral("update livros set dtatual=?, list=?, sellpr=? where nbook=?"),
               {data_, valores[0], valores[1], nbook});
    atualizaEst(nbook, p.di, p.estoques);
}

// Counts the stock rows afresh, for use where an earlier count may no longer hold, as after a
// merge.
void PacoteCatalogo::AtualizaEst(const QString& vNbook, const QString& vDI)
{
    atualizaEst(vNbook, vDI, conexao().scalar(QStringLiteral("select count(*) from estoque where nbook=?"), {vNbook}).toInt());
}

// Does nothing for a product without stock rows. Outside a package it recomputes at once; during
// one it notes the code for marcaEstoques().
void PacoteCatalogo::atualizaEst(const QString& nbook, const QString& di, int estoques)
{
    if (estoques <= 0)
        return;
    if (!emPacote_) {
        Bib::RecalculaEstoque(nbook, di);
        return;
    }
    // The set makes the test for repeats quick, and the list keeps the codes in order of first
    // appearance.
    if (!estoquesVistos_.contains(nbook)) {
        estoquesVistos_.insert(nbook);
        estoques_ << nbook;
    }
}

void PacoteCatalogo::marcaEstoques()
{
    // The rows exist, so recomputing them is flagging them for the stock export, as
    // RecalculaEstoque does one product at a time; here by groups of products, all
    // stamped with one server time.
    constexpr int Grupo = 500;
    // Each statement binds at most 501 values, the time and 500 codes; 1200 products take three
    // statements, of 500, 500 and 200.
    db::Connection& c = conexao();
    const QDateTime agora = core::principal().fDataHoraServidor ? core::principal().fDataHoraServidor->pegaDataHora()
                                                                : core::TDataHoraServidor(c).pegaDataHora();
    for (qsizetype i = 0; i < estoques_.size(); i += Grupo) {
        const QStringList grupo = estoques_.mid(i, Grupo);
        // The time comes first because its mark stands before the list of codes.
        QVariantList valores{agora};
        for (const QString& nbook : grupo)
            valores << nbook;
        c.exec(QStringLiteral("update estoque set dtatu=?, atualizar='S' where nbook in (%1)")
                   .arg(QStringList(grupo.size(), QStringLiteral("?")).join(QLatin1Char(','))),
               valores);
    }
    estoques_.clear();
    estoquesVistos_.clear();
}

void PacoteCatalogo::ExcluiLv(const QString& linha)
{
    db::Connection& c = conexao();
    const QString nbook = campo(linha, 2, 7);
    const Produto p = PesqNBook(nbook);
    if (!p.existe || !p.flagDados || p.flagPr)
        return;
    // A product in use keeps its row, marked with status X and inactive; only an unused one is
    // deleted.
    if (Bib::ProdutoEmUso(nbook))
        c.exec(QStringLiteral("update livros set statcd='X', ativo=? where nbook=?"), {false, nbook});
    else
        c.exec(QStringLiteral("delete from livros where nbook=?"), {nbook});
}

// Adds a publisher that is not yet registered; an existing one is left as it is. Only rows of TIPO
// F are looked at, so the same code under another TIPO does not stop the insert.
void PacoteCatalogo::IncluiEditora(const QString& linha)
{
    db::Connection& c = conexao();
    const QString codigo = campo(linha, 2, 7);
    if (codigo.isEmpty()
        || c.scalar(QStringLiteral("select count(*) from cliforn where codigo=? and tipo='F'"), {codigo}).toInt() > 0)
        return;
    QVariant ddd(QMetaType::fromType<QString>());
    // Columns 44-45 and 47-48 are the digits and column 46 is skipped: "01,25" gives "0125", 125,
    // then 1.25, stored as "1,25", a form fator() can read. Blank columns leave the field null.
    if (!campo(linha, 44, 48).isEmpty()) {
        const double f = QString(campo(linha, 44, 45) + campo(linha, 47, 48)).toInt() / 100.0;
        ddd = QString::number(f, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
    }
    QStringList colunas{QStringLiteral("codigo"), QStringLiteral("shortn"), QStringLiteral("nome"),
                        QStringLiteral("ddd"),    QStringLiteral("dtcad"),  QStringLiteral("ativo"),
                        QStringLiteral("tipo")};
    QVariantList valores{codigo, campo(linha, 8, 13), campo(linha, 14, 43), ddd,
                         core::principal().fDataHoraServidor->pegaData(), QStringLiteral("S"), QStringLiteral("F")};
    // A shorter line has no address part, and its columns are then left out of the insert.
    if (linha.trimmed().size() > 50) {
        // Column ranges on the line, counted from 1 with both ends included as campo() takes them.
        static const struct {
            const char* coluna;
            int de, ate;
        } endereco[] = {{"endereco", 49, 98}, {"bairro", 99, 118},  {"cidade", 119, 138}, {"estado", 139, 140},
                        {"cep", 141, 149},      {"telcom", 150, 164}, {"ramal", 165, 168},  {"fax", 169, 183},
                        {"contato", 184, 208},  {"email", 209, 258}};
        for (const auto& e : endereco) {
            colunas << QString::fromLatin1(e.coluna);
            valores << campo(linha, e.de, e.ate);
        }
    }
    // The marks are made from the number of columns, so each column added above needs its value in
    // the same place.
    c.exec(QStringLiteral("insert into cliforn (%1) values (%2)")
               .arg(colunas.join(QLatin1Char(',')), QStringList(colunas.size(), QStringLiteral("?")).join(QLatin1Char(','))),
           valores);
    // Lets the product lines that follow find this publisher's factor and active state.
    carregaEditoras();
}

void PacoteCatalogo::GravaEspec(const QString& linha)
{
    const QString codigo = campo(linha, 2, 4), nome = campo(linha, 8, 52);
    // A blank name would wipe the registered one, so the line is ignored.
    if (nome.isEmpty())
        return;
    db::Connection& c = conexao();
    // Updates first and inserts only when no row had the code.
    if (c.exec(QStringLiteral("update espec set nome=? where codigo=?"), {nome, codigo}) == 0)
        c.exec(QStringLiteral("insert into espec (codigo, nome) values (?,?)"), {codigo, nome});
}

// Moves the dependent rows with JuntarLv alone: unlike the duplicate merge in EdLv, it does not
// call ExcluirProdDupl, so the old LIVROS row stays.
void PacoteCatalogo::junta(const QString& antigo, const QString& novo)
{
    // A merge of a code into itself would only mark it changed: it is skipped.
    if (antigo.isEmpty() || novo.isEmpty() || antigo == novo) {
        // JuntarLv raises on equal codes, which would stop the whole package; here the line is
        // only counted as ignored.
        ++ignoradas_;
        return;
    }
    core::TfrmStatus* j = janela_;
    if (j) {
        j->lbl1->setText(QStringLiteral("Produtos: ") + antigo + QStringLiteral(" > ") + novo);
        j->Mostra();
    }
    Bib::GravaLogUS(QStringLiteral("JuntarLv"), antigo, novo, 0);
    JuntarLv(antigo, novo, j);
    if (j)
        j->hide();
}

} // namespace nvx::catalog
