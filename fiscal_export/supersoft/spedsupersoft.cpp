/*
 * Exports the entry and exit notes of one period as eight "|"-delimited text files: notes, entry
 * items, products, suppliers and customers. SPED_SUPERSOFT loads both books and stops if either
 * lacks a party; otherwise it opens all the files, writes the entry book, then the exit book, and
 * finally commits. For each book the notes are walked with their items, a party line is written
 * the first time its code appears, and the items are summed by CFOP into one book line per group.
 * LinhaSupersoft builds each line and counts its fields, while EscritaSupersoft holds the open
 * files and the sets that keep parties and products from repeating. A failure on the way discards
 * the pending output, so the order open, write, commit or discard must be kept.
 */
#include "fiscal_export/supersoft/spedsupersoft.h"
#include "core/bib/bib_cadastro_checks.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "fiscal_export/alterdata/notascontabeis.h"
#include "fiscal_export/screen/estadoexportacao.h"
#include "platform/base/digitos.h"
#include "platform/base/windows1252.h"
#include "platform/db/connection.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>

namespace nvx::fiscal_export::supersoft {

using contabil::DinheiroBR;
using contabil::ItemContabil;
using contabil::NotaContabil;
using contabil::ParteContabil;
using contabil::SomasContabeis;

namespace {

// The value of each entry is an index into kPrefixos, kMensagensCriacao, the name list from
// NomesArquivosSupersoft and arquivos_. A new file has to take the same position in all of them,
// before kArquivos, which serves as the count.
enum Arquivo { Entradas, ItensEntrada, Fornec, Produtos, Saidas, Clientes, ClientesPJ, ClientesPF, kArquivos };

const char* const kPrefixos[kArquivos] = {"ENTRADAS", "ITENS_ENTRADA", "FORNEC", "PRODUTOS",
                                          "SAIDAS",   "CLIENTES",      "CLIENTESPJ", "CLIENTESPF"};
// Shown for a failed open, write or commit alike, since all three throw FalhaArquivo with the
// file's index. The texts are decoded with fromUtf8, so they have to stay UTF-8 here.
const char* const kMensagensCriacao[kArquivos] = {
    "Ocorreu um erro na criação do arquivo de Notas de Entrada. Verifique.",
    "Ocorreu um erro na criação do arquivo de Itens de Notas de Entrada. Verifique.",
    "Ocorreu um erro na criação do arquivo de fornecedores. Verifique.",
    "Ocorreu um erro na criação do arquivo de Produtos. Verifique.",
    "Ocorreu um erro na criação do arquivo de Notas de Saidas. Verifique.",
    "Ocorreu um erro na criação do arquivo de Clientes. Verifique.",
    "Ocorreu um erro na criação do arquivo de Clientes Pessoa Jurídica. Verifique.",
    "Ocorreu um erro na criação do arquivo de Clientes Pessoa Física. Verifique.",
};

// The kinds both books take.
const QStringList kTiposLivros{QStringLiteral("NE"), QStringLiteral("NC"), QStringLiteral("NF")};

// A file that could not be written: its creation message.
struct FalhaArquivo : std::runtime_error {
    explicit FalhaArquivo(int a) : std::runtime_error("supersoft"), arquivo(a) {}
    // An Arquivo value; SPED_SUPERSOFT uses it to pick the message from kMensagensCriacao.
    int arquivo;
};

// One "|"-delimited line: every field trimmed, "|" and line breaks inside a value
// as blanks (as the SPED files clean theirs); money with "," and two decimals, dates
// "dd/mm/yyyy", whatever the workstation's settings. The fields are written straight
// into the line.
class LinhaSupersoft {
public:
    // Only the opening delimiter is written here; each field then adds its own closing one, so two
    // fields a and b give "|a|b|".
    LinhaSupersoft()
    {
        linha_.reserve(512);
        linha_.append(QLatin1Char('|'));
    }
    LinhaSupersoft& operator<<(const QString& campo)
    {
        const qsizetype inicio = linha_.size();
        linha_.append(campo);
        return limpa(inicio);
    }
    // Literals are read as Latin-1, so accented text from a UTF-8 source must not be passed
    // through this overload.
    LinhaSupersoft& operator<<(const char* campo)
    {
        const qsizetype inicio = linha_.size();
        linha_.append(QLatin1String(campo));
        return limpa(inicio);
    }
    LinhaSupersoft& dinheiro(Currency v)
    {
        contabil::AcrescentaDinheiroBR(linha_, v);
        return fechaCampo();
    }
    // The rate passes through Currency so that it is printed like an amount: 18 becomes "18,00".
    LinhaSupersoft& taxa(double v) { return dinheiro(Currency::fromDouble(v)); }
    // An invalid date gives an empty field that still counts. Years of four digits are assembled
    // digit by digit: 5 March 2024 gives 0, 5, /, 0, 3, /, then 2024/1000 = 2, 20 % 10 = 0, 202 %
    // 10 = 2 and 2024 % 10 = 4, which is "05/03/2024".
    LinhaSupersoft& data(const QDate& d)
    {
        int ano = 0, mes = 0, dia = 0;
        if (d.isValid())
            d.getDate(&ano, &mes, &dia);
        if (ano >= 1000 && ano <= 9999) {
            // The array has no terminating zero, which is why its length of 10 is passed along
            // when it is appended.
            const char dma[10] = {char('0' + dia / 10), char('0' + dia % 10), '/', char('0' + mes / 10), char('0' + mes % 10), '/',
                                  char('0' + ano / 1000), char('0' + ano / 100 % 10), char('0' + ano / 10 % 10), char('0' + ano % 10)};
            linha_.append(QLatin1String(dma, 10));
        } else if (d.isValid()) {
            linha_.append(d.toString(QStringLiteral("dd/MM/yyyy")));
        }
        return fechaCampo();
    }
    // Appends n empty fields, each counted, so vazios(3) adds "|||" and raises the field count by
    // three.
    LinhaSupersoft& vazios(int n)
    {
        for (int i = 0; i < n; ++i)
            fechaCampo();
        return *this;
    }
    LinhaSupersoft& repete(const char* campo, int n)
    {
        for (int i = 0; i < n; ++i)
            *this << campo;
        return *this;
    }
    LinhaSupersoft& zerosDinheiro(int n)
    {
        for (int i = 0; i < n; ++i)
            dinheiro(Currency());
        return *this;
    }
    // Compares the fields written with the number the layout expects, so a field added or dropped
    // by mistake stops the export instead of shifting the columns after it. The logic_error is not
    // a FalhaArquivo and therefore leaves SPED_SUPERSOFT as an exception. The result refers to the
    // line's own buffer and is valid only while the line object lives.
    const QString& fecha(int campos) const
    {
        if (campos_ != campos)
            throw std::logic_error("SUPERSOFT: linha com número de campos errado");
        return linha_;
    }

private:
    LinhaSupersoft& fechaCampo()
    {
        linha_.append(QLatin1Char('|'));
        ++campos_;
        return *this;
    }
    // The field written from `inicio` on as sped::CampoSPED gives it: the delimiter,
    // control characters and DEL as blanks, then trimmed.
    LinhaSupersoft& limpa(qsizetype inicio)
    {
        // The pointer is used only until the truncate below; changing the string's length after
        // that does not matter to it.
        QChar* const p = linha_.data();
        qsizetype fim = linha_.size();
        for (qsizetype k = inicio; k < fim; ++k) {
            const char16_t c = p[k].unicode();
            if (c == u'|' || c < 0x20 || c == 0x7F)
                p[k] = QLatin1Char(' ');
        }
        qsizetype primeiro = inicio;
        while (primeiro < fim && p[primeiro].isSpace())
            ++primeiro;
        while (fim > primeiro && p[fim - 1].isSpace())
            --fim;
        // The tail is cut before the head is removed, because both positions were measured in the
        // unshifted string. The value "  12|3 " becomes "12 3"; a value of blanks alone moves
        // primeiro up to fim, and everything from inicio on is removed, leaving an empty field.
        linha_.truncate(fim);
        if (primeiro > inicio)
            linha_.remove(inicio, primeiro - inicio);
        return fechaCampo();
    }

    QString linha_;
    int campos_ = 0;
};

// The amounts of a CFOP group as the books write them.
struct ValoresGrupo {
    Currency contabil, separada, outras, baseIPI, vIPI;
    bool st = false;
};

// Splits the group's total into the ICMS base, a separate amount and the rest. With a total of
// 1100, an ICMS base of 1000, IPI of 100 and no ST, separada is 100, outras is 1100 - 1000 - 100 =
// 0, and both IPI columns become zero.
ValoresGrupo deriva(const SomasContabeis& s, const QString& cfop)
{
    ValoresGrupo v;
    v.contabil = s.valorContabil();
    v.baseIPI = s.baseIPI;
    v.vIPI = s.vIPI;
    // This test comes first, so a 54xx or 14xx group that has ST or IPI amounts takes their sum
    // and not the difference below. The IPI columns are cleared because the IPI is now carried in
    // separada.
    if (positivo(s.vST) || positivo(s.vIPI)) {
        v.separada = s.vST + s.vIPI;
        v.baseIPI = Currency();
        v.vIPI = Currency();
    } else if (cfop.startsWith(QLatin1String("54")) || cfop.startsWith(QLatin1String("14"))) {
        // All of the total outside the ICMS base goes here, which leaves outras at zero: a 5405
        // group of 500 with no ICMS base gives separada 500.
        v.separada = v.contabil - s.baseICMS;
    }
    // Taken as the remainder, so that ICMS base, separada and outras add up to the total again.
    v.outras = v.contabil - s.baseICMS - v.separada;
    v.st = positivo(s.vST);
    return v;
}

// State of one export run. Call abre first, then entradas and saidas, then confirma, or descarta
// if anything failed. The connection and the export state are held by reference and must outlive
// the object.
class EscritaSupersoft {
public:
    EscritaSupersoft(db::Connection& c, EstadoExportacao& e) : c_(c), e_(e) {}

    void abre(const QString& pasta, const QStringList& nomes);
    void entradas(const contabil::NotasDoPeriodo& notas);
    void saidas(const contabil::NotasDoPeriodo& notas);
    void confirma();
    void descarta();

    // Has to be set before the books are written: it is the state printed on every exit line and
    // on entry lines whose note has nossa set.
    QString ufEmpresa;
    // Warnings gathered by IncluiProd, one per product type; they are added to the final message
    // and do not make the export fail.
    QStringList tiposSemICMS;

private:
    // Each note of the book that has its party, in the book's order, the gauge told
    // "<rotulo>NE 123 Cli/Forn: X" note by note; the items read for the whole book.
    using NotaDoLivro = std::function<void(const NotaContabil&, const ParteContabil&, const QList<ItemContabil>&)>;
    // The entry book writes its items and lists their products; the exit book only sums
    // its items' amounts: each reads the item columns it writes.
    void percorreLivro(const contabil::NotasDoPeriodo& notas, const char* titulo, const char* rotulo,
                       contabil::ColunasItens colunas,
                       const NotaDoLivro& nota);
    void grava(int arquivo, const QString& linha);
    bool IncluiCF(const QString& vCod);
    void IncluiProd(const contabil::ProdutoContabil& produto);
    QString doc(const ParteContabil& p) const { return Bib::MascaraCNPJCPF(p.documento()); }
    // With the kinds limited to kTiposLivros, the fall-through value "01" is the one for NF.
    static QString modelo(const NotaContabil& n)
    {
        return n.tipo == QLatin1String("NE") ? QStringLiteral("55") : n.tipo == QLatin1String("NC") ? QStringLiteral("65") : QStringLiteral("01");
    }
    // Looks at the first item of the whole note, so each CFOP group of a note carries the same
    // code. BR, RR, DC and BL give "2"; another form, or a note without items, gives "1".
    static QString pagamento(const QList<ItemContabil>& itens)
    {
        const QString f = itens.isEmpty() ? QString() : itens.first().FPG;
        return QStringList{QStringLiteral("BR"), QStringLiteral("RR"), QStringLiteral("DC"), QStringLiteral("BL")}.contains(f)
            ? QStringLiteral("2")
            : QStringLiteral("1");
    }

    db::Connection& c_;
    EstadoExportacao& e_;
    std::unique_ptr<QSaveFile> arquivos_[kArquivos];
    // Party codes already written in the current book; emptied when a book starts, so a party
    // found in both books gets a supplier line and a customer line.
    QSet<QString> partes_;
    // Trimmed ISBN1 codes already written to the product file, kept for the whole run.
    QSet<QString> produtos_;
    QSet<QString> tiposVistos_;
};

// The names must come in Arquivo order. QSaveFile writes to a temporary file, so an earlier export
// under the same name stays as it was until confirma.
void EscritaSupersoft::abre(const QString& pasta, const QStringList& nomes)
{
    for (int a = 0; a < kArquivos; ++a) {
        const QString caminho = QDir(pasta).filePath(nomes.at(a));
        const QFileInfo info(caminho);
        // Stored before the checks, so that descarta also finds the file on which opening stopped.
        arquivos_[a] = std::make_unique<QSaveFile>(caminho);
        // A blank folder is refused explicitly because QDir would take an empty path as the
        // current directory.
        if (pasta.trimmed().isEmpty() || info.isDir() || (info.exists() && !info.isWritable())
            || !arquivos_[a]->open(QIODevice::WriteOnly))
            throw FalhaArquivo(a);
    }
}

void EscritaSupersoft::grava(int arquivo, const QString& linha)
{
    QByteArray b = toWindows1252(linha);
    // The files are opened without QIODevice::Text, so this line ending is written as it stands on
    // every platform. It is added before the size comparison, which counts encoded bytes and not
    // characters.
    b += "\r\n";
    if (arquivos_[arquivo]->write(b) != b.size())
        throw FalhaArquivo(arquivo);
}

void EscritaSupersoft::confirma()
{
    // commit() puts the finished file under its final name and also reports a write error that
    // occurred earlier.
    for (int a = 0; a < kArquivos; ++a)
        if (!arquivos_[a]->commit())
            throw FalhaArquivo(a);
}

void EscritaSupersoft::descarta()
{
    // The pointers past the file on which abre stopped are still null, hence the test.
    for (auto& a : arquivos_)
        if (a)
            a->cancelWriting();
}

// Returns true only the first time a code is seen in the current book, and records it at once; the
// caller writes the party line on true.
bool EscritaSupersoft::IncluiCF(const QString& vCod)
{
    if (partes_.contains(vCod))
        return false;
    partes_.insert(vCod);
    return true;
}

// Called for each entry item, but writes a product once. An unregistered product gets no product
// line, though the caller still writes its item line.
void EscritaSupersoft::IncluiProd(const contabil::ProdutoContabil& p)
{
    const QString isbn = p.ISBN1.trimmed();
    if (!p.cadastrado || produtos_.contains(isbn))
        return;
    produtos_.insert(isbn);
    Currency icms;
    // A missing rate is written as 0,00 and its type reported. Ten products of one type without a
    // rate give ten product lines but a single warning.
    if (p.ICMS.isNull()) {
        const QString tipo = p.tipo.trimmed();
        if (!tiposVistos_.contains(tipo)) {
            tiposVistos_.insert(tipo);
            tiposSemICMS << QStringLiteral("Tipo de Produto ") + tipo + QLatin1Char(' ') + p.nomeTipo.trimmed()
                    + QStringLiteral(" faltando valor ICMS");
        }
    } else {
        icms = Currency::fromDouble(p.ICMS.toDouble());
    }
    LinhaSupersoft l;
    l << e_.EdtCodEmpr << isbn << p.TITLE.left(50) << "" << p.UN;
    l.dinheiro(icms) << "" << p.CLASSFISC;
    l.data(p.DTCAD) << "" << p.CSTPIS << p.CSTCOFINS << p.CSTIPIS << p.CSTIPIE;
    grava(Produtos, l.fecha(14));
}

// Shared walk for both books: it resets the party set, reads the items with the requested columns
// and hands each note to the book's own callback.
void EscritaSupersoft::percorreLivro(const contabil::NotasDoPeriodo& notas, const char* titulo, const char* rotulo,
                                     contabil::ColunasItens colunas, const NotaDoLivro& nota)
{
    partes_.clear();
    contabil::ItensDoPeriodo leitor(c_, e_, notas, kTiposLivros, false, colunas);
    const int maximo = int(notas.notas.size());
    e_.informa(QString::fromLatin1(titulo), 0, 0, maximo);
    int posicao = 0;
    leitor.percorre([&](const NotaContabil& n, const QList<ItemContabil>& itens) {
        e_.informa(QString::fromLatin1(rotulo) + n.tipo + QLatin1Char(' ') + n.numero() + QStringLiteral(" Cli/Forn: ")
                       + n.CLIFORN.trimmed(),
                   posicao, posicao, maximo);
        // Advances before the party is looked up, so the gauge also counts notes that are not
        // passed on.
        ++posicao;
        if (const ParteContabil* p = notas.parteDe(n))
            nota(n, *p, itens);
    });
}

void EscritaSupersoft::entradas(const contabil::NotasDoPeriodo& notas)
{
    percorreLivro(notas, "Livro de Notas de Entrada", "Entradas: ", contabil::ColunasItens::ItensEProdutos,
                  [&](const NotaContabil& n, const ParteContabil& p, const QList<ItemContabil>& itens) {
        // Stands before the escrituravel test, so the supplier is written even when the note
        // itself gives no book line.
        if (IncluiCF(p.CGC)) {
            LinhaSupersoft l;
            l << p.CGC << p.RAZSOCIAL << SoDigitos(p.INSCR) << p.ENDERECO << p.NUM.trimmed() + QLatin1Char(' ') + p.COMPLEMENTO
              << p.BAIRRO << p.CIDADE << p.CEP << p.ESTADO << "" << p.TELCOM << p.FAX << "";
            l.data(p.DTCAD) << "" << p.EMAIL << "" << "N" << doc(p) << "" << p.NOME << p.IM;
            l.vazios(7) << "2" << p.CODMUN << "1058" << "A" << "0";
            grava(Fornec, l.fecha(34));
        }
        if (!n.escrituravel())
            return;
        const bool cliente = n.tipoCli == QLatin1String("C");
        const bool contribuinte = p.contribuinte();
        const QString documento = doc(p);
        const QString pag = pagamento(itens);
        const QString numeroNota = n.numero();
        const QString modeloNota = modelo(n);
        // Each pass takes a run of neighbouring items with the same CFOP and continues at k. 1102,
        // 1102, 1403 gives groups starting at 0 and 2, whereas 1102, 1403, 1102 would give three,
        // so one line per CFOP depends on the reader keeping equal codes together. A note without
        // items writes nothing.
        for (qsizetype inicio = 0; inicio < itens.size();) {
            const QString cfop = itens.at(inicio).CFOP;
            // Item lines carry the code with a dot, 1102 as "1.102"; the summary line of the group
            // keeps it plain.
            const QString cfopItem = cfop.left(1) + QLatin1Char('.') + cfop.mid(1, 3);
            SomasContabeis somas;
            // Item numbers start again at 1 in each CFOP group, not once per note.
            int numero = 0;
            // The fields every item line of the group begins with, written once.
            LinhaSupersoft inicioItem;
            // The document fills one of two neighbouring columns and leaves the other empty: the
            // second for party type "C", the first otherwise. The exit book has the two columns
            // the other way round.
            inicioItem << e_.EdtCodEmpr << numeroNota << (cliente ? QString() : documento)
                       << (cliente ? documento : QString()) << modeloNota << n.SERIE << cfopItem << "000";
            qsizetype k = inicio;
            for (; k < itens.size() && itens.at(k).CFOP == cfop; ++k) {
                const ItemContabil& i = itens.at(k);
                IncluiProd(i.produto);
                // The copy brings along the eight fields already counted, so the 38 checked below
                // include them.
                LinhaSupersoft l = inicioItem;
                l << QString::number(++numero);
                l.data(n.DTCAD) << QString::number(i.QTDE) << i.UN;
                l.dinheiro(i.BASEIPI).taxa(i.ALIQIPI).dinheiro(i.VIPI).zerosDinheiro(2) << i.NCM << "" << i.CST << i.NBOOK.toUpper();
                l.dinheiro(i.desconto()).dinheiro(i.BASEICMS).zerosDinheiro(1).taxa(i.ALIQICMS).dinheiro(i.valor()).zerosDinheiro(2);
                l.vazios(5) << i.CSTPIS << i.CSTCOFINS << i.CSTIPI;
                l.zerosDinheiro(2);
                grava(ItensEntrada, l.fecha(38));
                somas.soma(i, contribuinte);
            }
            // Needs the sums of the complete group, which is why the summary line is written after
            // its items.
            const ValoresGrupo v = deriva(somas, cfop);
            LinhaSupersoft l;
            l << e_.EdtCodEmpr << n.numero() << (cliente ? QString() : documento) << (cliente ? documento : QString()) << modelo(n)
              << n.SERIE << cfop << "000" << "0";
            l.data(n.DTCAD).data(n.DTEMISSAO) << "NFE";
            l.dinheiro(v.contabil).dinheiro(somas.baseICMS).taxa(somas.aliquotaICMS).dinheiro(somas.vICMS).dinheiro(v.outras)
                .dinheiro(v.separada)
                << "0";
            l.dinheiro(v.baseIPI).dinheiro(v.vIPI).dinheiro(v.outras).repete("0", 3).vazios(3) << (contribuinte ? "S" : "N");
            // For a note with nossa set the state is the company's own, otherwise the party's.
            l.vazios(2) << "N" << (n.nossa ? ufEmpresa : p.ESTADO) << "0";
            l.vazios(2) << "N";
            l.vazios(2) << (v.st ? "T" : "") << "";
            l.dinheiro(somas.baseICMS).zerosDinheiro(2) << "0" << (n.nossa ? "P" : "T");
            l.vazios(2) << "N" << "";
            l.dinheiro(somas.baseICMS).zerosDinheiro(2).repete("0", 4) << pag << "" << "0";
            l.dinheiro(somas.frete).dinheiro(somas.seguro).dinheiro(somas.outras).zerosDinheiro(1).repete("0", 2) << "S";
            l.vazios(4) << "0";
            l.vazios(14) << n.XML.left(44) << "N";
            l.vazios(2) << (n.ES == QLatin1String("C") ? "02" : "00");
            l.vazios(4);
            // The columns are known by position alone, so a change to any run of blanks or zeros
            // above must keep the total at 95.
            grava(Entradas, l.fecha(95));
            inicio = k;
        }
    });
}

// Follows the same grouping as the entry book, but the items only feed the sums, so no item or
// product lines come from here. That is why the lighter Valores columns are enough.
void EscritaSupersoft::saidas(const contabil::NotasDoPeriodo& notas)
{
    percorreLivro(notas, "Livro de Notas de Saida", "Saidas: ", contabil::ColunasItens::Valores,
                  [&](const NotaContabil& n, const ParteContabil& p, const QList<ItemContabil>& itens) {
        const QString documento = doc(p);
        if (IncluiCF(p.CGC)) {
            LinhaSupersoft l;
            l << p.CGC << p.RAZSOCIAL << p.ENDERECO << p.NUM.trimmed() + QLatin1Char(' ') + p.COMPLEMENTO << p.BAIRRO
              << p.CIDADE << p.CEP << p.ESTADO << "" << p.TELCOM << p.FAX << "";
            l.data(p.DTCAD).vazios(10) << p.EMAIL << "" << p.FJ << "N" << documento << "0";
            l.vazios(14) << p.NOME << p.IM << "" << "S" << p.CODMUN;
            l.vazios(8) << "1058";
            grava(Clientes, l.fecha(57));
            // The number of digits decides, not the FJ field: 14 digits, the length of a CNPJ, go
            // to the company file, and anything else, such as an 11-digit CPF or an empty
            // document, to the individuals' file. Each customer line thus has exactly one
            // companion line.
            if (SoDigitos(p.documento()).size() == 14) {
                LinhaSupersoft pj;
                pj << documento << SoDigitos(p.INSCR) << "" << p.CONTATO << p.SUFRAMA << "N" << "N" << "N" << "" << "N" << "N"
                   << "";
                grava(ClientesPJ, pj.fecha(12));
            } else {
                LinhaSupersoft pf;
                pf << documento;
                pf.vazios(3).data(p.DTNASC) << SoDigitos(p.INSCR);
                pf.vazios(12);
                grava(ClientesPF, pf.fecha(18));
            }
        }
        if (!n.escrituravel())
            return;
        const bool cliente = n.tipoCli == QLatin1String("C");
        const bool contribuinte = p.contribuinte();
        const QString pag = pagamento(itens);
        for (qsizetype inicio = 0; inicio < itens.size();) {
            const QString cfop = itens.at(inicio).CFOP;
            SomasContabeis somas;
            qsizetype k = inicio;
            // Stops at the first different CFOP; k then becomes the start of the next group.
            for (; k < itens.size() && itens.at(k).CFOP == cfop; ++k)
                somas.soma(itens.at(k), contribuinte);
            const ValoresGrupo v = deriva(somas, cfop);
            LinhaSupersoft l;
            // The customer's document comes before the other party's here, the reverse of the
            // entry lines.
            l << e_.EdtCodEmpr << n.numero() << "" << modelo(n) << n.SERIE << cfop << "000" << "" << "0"
              << (cliente ? documento : QString()) << (cliente ? QString() : documento);
            l.data(n.DTEMISSAO) << "NFE" << ufEmpresa;
            l.dinheiro(v.contabil).dinheiro(somas.baseICMS).taxa(somas.aliquotaICMS).dinheiro(somas.vICMS).dinheiro(v.outras)
                .dinheiro(v.separada)
                << "0";
            l.dinheiro(v.baseIPI).dinheiro(v.vIPI).dinheiro(v.outras).repete("0", 3).vazios(3) << (contribuinte ? "S" : "N");
            l.vazios(2) << "N" << "0" << "0";
            l.vazios(2) << "N";
            l.vazios(3) << (v.st ? "T" : "");
            l.vazios(3).dinheiro(somas.baseICMS).zerosDinheiro(2) << "0";
            l.vazios(3).dinheiro(somas.baseICMS).zerosDinheiro(2) << "0" << pag << "";
            l.repete("0", 4).dinheiro(somas.frete).dinheiro(somas.seguro).dinheiro(somas.outras).zerosDinheiro(1).repete("0", 2);
            l.vazios(20) << n.XML.left(44) << "" << (n.ES == QLatin1String("C") ? "02" : "00");
            l.vazios(3);
            grava(Saidas, l.fecha(95));
            inicio = k;
        }
    });
}

// Loads the notes of one direction, "E" or "S", limited to the same kinds that percorreLivro later
// asks the item reader for.
contabil::NotasDoPeriodo livro(db::Connection& c, const EstadoExportacao& e, const char* es)
{
    contabil::FiltroNotas f;
    f.esNota = QString::fromLatin1(es);
    f.tipos = kTiposLivros;
    return contabil::LeNotasDoPeriodo(c, e, f);
}

} // namespace

// Month and two-digit year come from the end of the period: 31 March 2024 gives
// "ENTRADAS0324.TXT". The list keeps the order of kPrefixos, which abre relies on.
QStringList NomesArquivosSupersoft(const QDate& fim)
{
    const QString mmyy = fim.toString(QStringLiteral("MMyy"));
    QStringList nomes;
    for (const char* p : kPrefixos)
        nomes << QString::fromLatin1(p) + mmyy + QStringLiteral(".TXT");
    return nomes;
}

// Returns false with a message for missing parties or a file that cannot be written; other errors
// leave as exceptions.
ResultadoArquivo SPED_SUPERSOFT(db::Connection& conexao, EstadoExportacao& estado)
{
    const contabil::NotasDoPeriodo entradas = livro(conexao, estado, "E");
    const contabil::NotasDoPeriodo saidas = livro(conexao, estado, "S");
    // Both books are checked before any file is opened, so a missing party ends the export without
    // touching earlier files.
    const QStringList faltam = entradas.partesFaltando() + saidas.partesFaltando();
    if (!faltam.isEmpty())
        return {false, faltam.join(QLatin1Char('\n'))};

    EscritaSupersoft escrita(conexao, estado);
    escrita.ufEmpresa = conexao.scalar(QStringLiteral("SELECT ESTADO FROM EMPRESA WHERE FILIAL = ?"), {core::principal().vFilial})
                            .toString()
                            .trimmed();
    try {
        // Each book is read by its own statement: room for the larger of the two.
        const contabil::LeituraDoPeriodo leitura(conexao, std::max(entradas.notas.size(), saidas.notas.size()));
        escrita.abre(estado.pastaSupersoft, NomesArquivosSupersoft(estado.fim));
        escrita.entradas(entradas);
        escrita.saidas(saidas);
        escrita.confirma();
    } catch (const FalhaArquivo& f) {
        // A file failure becomes an ordinary result with that file's message, after the pending
        // files are dropped.
        escrita.descarta();
        return {false, QString::fromUtf8(kMensagensCriacao[f.arquivo])};
    } catch (...) {
        // Database errors and a wrong field count end up here: the output is dropped and the
        // caller receives the original exception.
        escrita.descarta();
        throw;
    }
    QString mensagem = QStringLiteral("Arquivos SUPERSOFT gerados em ") + QDir::toNativeSeparators(estado.pastaSupersoft);
    // The files are already committed at this point, so the result stays true and the list only
    // asks for a correction and a new run.
    if (!escrita.tiposSemICMS.isEmpty())
        mensagem += QStringLiteral("\n\n") + escrita.tiposSemICMS.join(QLatin1Char('\n'))
            + QStringLiteral("\nCorrigir e gerar arquivo novamente");
    return {true, mensagem};
}

void registraEscritores()
{
    // The connection is fetched when the export runs, not at registration.
    registraEscritorArquivos(QStringLiteral("SUPERSOFT"), [](EstadoExportacao& estado) {
        return SPED_SUPERSOFT(core::DM->connection(), estado);
    });
}

} // namespace nvx::fiscal_export::supersoft
