/*
 * Writes Zebra labels as EPL2 text files and sends them to the label printer. Each Gera function
 * fills one Arquivo with setup lines and then fields, and termina writes it under the name that
 * ArquivoEtiqueta gives. ImprimeEtiquetas calls a generator for every number, then opens the
 * device and sends the files in order, finding them by the same name. ImprimeProdutos uses it for
 * product labels, three cells to a file.
 */
#include "shipping/labels/bibzebra.h"
#include "platform/base/utf8.h"
#include "shipping/labels/dispositivoraw.h"
#include "shipping/labels/envetq.h"
#include "shipping/labels/portaimpressora.h"
#include "shipping/labels/textoetiqueta.h"
#include <QFile>
#include <QTemporaryDir>

namespace nvx::labels::BibZebra {

namespace {

// The lines of one label file, each ended by CR LF.
class Arquivo {
public:
    void linha(const QByteArray& l) { dados_ += l + "\r\n"; }
    // A text field: its data quoted, control bytes blanked.
    void texto(const QByteArray& campo, const QString& t) { linha(campo + ',' + AspasEpl2(TextoAnsiSemControles(t))); }
    // A barcode field: its data refused unless printable ASCII.
    void barras(const QByteArray& campo, const QString& d) { linha(campo + ',' + AspasEpl2(DadosCodBarras(d))); }
    // "P1" (print one) closes the label; the file is then written whole.
    void termina(const QString& pasta, const QString& netiq)
    {
        linha("P1");
        grava(ArquivoEtiqueta(pasta, netiq));
    }

private:
    // The file lives only until the run sends it, so it is not synced to disk (a run
    // of hundreds of labels spent seconds there): a file written short is removed and
    // the label refused.
    void grava(const QString& caminho) const
    {
        // Success needs the open, the full byte count and the flush, since a write that only
        // reached the buffer can still fail there.
        QFile f(caminho);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(dados_) == dados_.size() && f.flush())
            return;
        // Read before close, which clears the error of the file.
        const QString erro = f.errorString();
        f.close();
        QFile::remove(caminho);
        throw ENvETQ(u8("Não foi possível gravar o arquivo de etiqueta %1: %2").arg(caminho, erro));
    }

    // Grows with each line and is not emptied by termina, so one object serves one label.
    QByteArray dados_;
};

// The start of a text field without its data: campo(230, 30, 3) gives "A230,30,2,3,1,1,N", and
// Arquivo::texto adds the comma and the quoted text.
QByteArray campo(int x, int y, int fonte)
{
    return "A" + QByteArray::number(x) + ',' + QByteArray::number(y) + ",2," + QByteArray::number(fonte) + ",1,1,N";
}

void linhasFixas(Arquivo& a, std::initializer_list<const char*> linhas)
{
    for (const char* l : linhas)
        a.linha(l);
}

// One text in font 2 for each of the three columns, at the same height.
void linhaDeTres(Arquivo& a, const int (&x)[3], int y, const QString (&t)[3])
{
    for (int i = 0; i < 3; ++i)
        a.texto(campo(x[i], y, 2), t[i]);
}

// Three titles split at `largura`: their second lines at y2, then their first lines at y1.
void titulos(Arquivo& a, const int (&x)[3], int y1, int y2, int largura, const QString (&tit)[3])
{
    QPair<QString, QString> p[3];
    for (int i = 0; i < 3; ++i)
        p[i] = DivideTitulo(tit[i], largura);
    linhaDeTres(a, x, y2, {p[0].second, p[1].second, p[2].second});
    linhaDeTres(a, x, y1, {p[0].first, p[1].first, p[2].first});
}

} // namespace

// Both the generators and the sending loop build the path here, so they agree on it: folder
// "/tmp/x" and number "3" give "/tmp/x/ETIQ3.TXT". An empty folder gives a bare file name.
QString ArquivoEtiqueta(const QString& pasta, const QString& netiq)
{
    QString p = pasta;
    if (!p.isEmpty() && !p.endsWith(QLatin1Char('/')))
        p += QLatin1Char('/');
    return p + QStringLiteral("ETIQ") + netiq + QStringLiteral(".TXT");
}

QPair<QString, QString> DivideTitulo(const QString& titulo, int largura)
{
    if (titulo.size() <= largura)
        return {titulo, QString()};
    // One character more than the width is searched, so a word that ends exactly at the width
    // stays whole. At width 16, "Historia do Brasil Colonial" has its last blank at index 11 and
    // splits into "Historia do" and "Brasil Colonial".
    const qsizetype branco = titulo.left(largura + 1).lastIndexOf(QLatin1Char(' '));
    if (branco < 0)
        return {titulo.left(largura), titulo.mid(largura, largura)};
    // The blank at the split belongs to neither line. The second line is cut at the width and
    // anything after it is dropped.
    return {titulo.left(branco), titulo.mid(branco + 1, largura)};
}

// An empty invoice number leaves out its two texts and its barcode, and an empty weight or carrier
// its own text. The file is written only at the end, so an exception while the fields are built
// leaves no file for this label.
void GeraEtiquetaZebra(const QString& pasta, const QString& vNome, const QString& vEnd, const QString& vBairro,
                       const QString& vCEPCIDUF, const QString& vCEP, const QString& vNomeEmpr,
                       const QString& vEndEmpr, const QString& vCepEmpr, const QString& vNF, const QString& vTransp,
                       const QString& vPeso, const QString& Netiq, const QString& QtCx, const QString& vAluno,
                       const QString& vSerie, int Modelo)
{
    Arquivo a;
    linhasFixas(a, {"Q830,019", "q831", "rN", "S4", "D7", "ZT", "JB", "OD", "R56,0", "N"});
    const bool nf = !vNF.isEmpty();
    if (nf)
        a.texto(campo(230, 30, 3), vNF);
    a.texto(campo(620, 30, 3), vCEP);
    if (nf)
        a.barras("B100,50,0,2,2,10,72,N", vNF);
    a.barras("B450,50,0,2,2,10,72,N", vCEP);
    a.texto(campo(240, 200, 4), QtCx);
    if (!vPeso.isEmpty())
        a.texto(campo(470, 200, 4), QStringLiteral("Peso: ") + vPeso + QStringLiteral(" Kg"));
    if (nf)
        a.texto(campo(710, 200, 4), QStringLiteral("NF: ") + vNF);
    if (!vTransp.isEmpty())
        a.texto(campo(710, 230, 4), QStringLiteral("Transp: ") + vTransp.left(34));

    // The address blocks from the bottom of the label up; every text but the
    // sender's postal line is cut to 42 characters.
    int y = 0;
    // Writes at the current height and then moves `y`, so `passo` is the distance to the text that
    // comes next, above this one.
    const auto linha = [&](int passo, const QString& t, bool inteira = false) {
        a.texto(campo(710, y, 4), inteira ? t : t.left(42));
        y += passo;
    };
    // The lines run from the lowest to the highest, which is why the heading comes last. The grade
    // is written only together with a student's name.
    const auto destino = [&] {
        if (!vAluno.isEmpty()) {
            linha(30, vSerie);
            linha(30, vAluno);
        }
        linha(30, vCEPCIDUF);
        linha(30, vBairro);
        linha(30, vEnd);
        linha(40, vNome);
        linha(70, QStringLiteral("** DESTINATARIO **"));
    };
    const auto origem = [&] {
        linha(30, vCepEmpr, true);
        linha(30, vEndEmpr);
        linha(40, vNomeEmpr);
        linha(70, QStringLiteral("** REMETENTE **"));
    };
    // Both blocks share `y`, so the second starts where the first ended. For model 1 without a
    // student the recipient takes 30 + 30 + 30 + 40 + 70 = 200, and the sender starts at 480. For
    // any other model the sender takes 170 and the recipient starts at 450.
    y = 280;
    if (Modelo == 1) {
        destino();
        origem();
    } else {
        origem();
        destino();
    }
    a.termina(pasta, Netiq);
}

void GeraEtiquetaCodBarrasZebra(const QString& pasta, const QString& Tit1, const QString& CB1, const QString& Tit2,
                                const QString& CB2, const QString& Tit3, const QString& CB3, const QString& Netiq)
{
    Arquivo a;
    linhasFixas(a, {"Q200,19", "q800", "S4", "D7", "ZT", "JB", "OD", "R20,0", "N"});
    const QString cb[3] = {CB1, CB2, CB3};
    // The code is written as readable text as well, because the barcode fields below are given
    // only the bars' own positions.
    linhaDeTres(a, {190, 470, 760}, 25, cb);
    const int xBarras[3] = {0, 280, 570};
    for (int i = 0; i < 3; ++i)
        a.barras("B" + QByteArray::number(xBarras[i]) + ",40,0,E30,2,4,72,N", cb[i]);
    titulos(a, {220, 500, 790}, 155, 135, 20, {Tit1, Tit2, Tit3});
    a.termina(pasta, Netiq);
}

void GeraEtiquetaPrecoZebra(const QString& pasta, const QString& Tit1, const QString& Pr1, const QString& Tit2,
                            const QString& Pr2, const QString& Tit3, const QString& Pr3, const QString& Netiq)
{
    Arquivo a;
    linhasFixas(a, {"Q120,19", "q750", "S4", "D7", "ZT", "JB", "OD", "R20,0", "N"});
    // Prices and both title lines share these columns. Titles are split at 16 characters here,
    // against 20 on the barcode labels.
    const int x[3] = {250, 480, 720};
    linhaDeTres(a, x, 20, {Pr1, Pr2, Pr3});
    titulos(a, x, 80, 50, 16, {Tit1, Tit2, Tit3});
    a.termina(pasta, Netiq);
}

// `gera` must write its file under the name ArquivoEtiqueta gives for that folder and number,
// since the sending loop looks for it there. A `device` passed in stays the caller's; with null
// one is made here for this run.
void ImprimeEtiquetas(int quantidade, const std::function<void(const QString& pasta, int netiq)>& gera,
                      DispositivoEtiqueta* device)
{
    if (quantidade <= 0)
        return;
    // A folder of this run only, readable by its owner alone, removed with what is left in it.
    QTemporaryDir pasta(QDir::tempPath() + QStringLiteral("/nvx-etiquetas-XXXXXX"));
    if (!pasta.isValid())
        throw ENvETQ(u8("Não foi possível criar a pasta temporária das etiquetas: ") + pasta.errorString());
    QFile::setPermissions(pasta.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // All files are made before the device is opened, so a label refused by its generator stops
    // the run with nothing printed.
    for (int n = 1; n <= quantidade; ++n)
        gera(pasta.path(), n);

    // Declared before `desativa`, so it is destroyed after it and the device still exists when
    // Desativar runs.
    std::unique_ptr<DispositivoEtiqueta> proprio;
    if (!device) {
        proprio = std::make_unique<DispositivoRaw>(QStringLiteral("Etiquetas"));
        device = proprio.get();
    }
    device->Ativar(PortaEtiquetas());
    // Calls Desativar on every way out once Ativar has succeeded, whether the loop ends or throws.
    // Exceptions stop inside the destructor, because one leaving it would end the program.
    struct Desativa {
        DispositivoEtiqueta* d;
        ~Desativa()
        {
            try {
                d->Desativar();
            } catch (...) {
            }
        }
    } desativa{device};
    for (int n = 1; n <= quantidade; ++n) {
        const QString arquivo = ArquivoEtiqueta(pasta.path(), QString::number(n));
        QFile f(arquivo);
        if (!f.open(QIODevice::ReadOnly))
            throw ENvETQ(u8("Não foi possível ler o arquivo da etiqueta %1 de %2.").arg(n).arg(quantidade));
        const QByteArray dados = f.readAll();
        f.close();
        // The error is raised again with the label's number, so the user knows where the run
        // stopped: the labels before it were already sent and those after it are not.
        try {
            device->Enviar(dados);
        } catch (const ENvETQ& e) {
            throw ENvETQ(u8("A etiqueta %1 de %2 não foi impressa: %3").arg(n).arg(quantidade).arg(e.message()));
        }
        QFile::remove(arquivo);
    }
}

void ImprimeProdutos(const QList<Celula>& celulas, TipoProduto tipo, DispositivoEtiqueta* device)
{
    // Rounds up to whole rows: seven cells give (7 + 2) / 3 = 3. No cells give 0, for which
    // ImprimeEtiquetas returns at once.
    const int linhas = int((celulas.size() + 2) / 3);
    ImprimeEtiquetas(
        linhas,
        [&](const QString& pasta, int n) {
            // Row n takes cells 3(n - 1) to 3(n - 1) + 2. For the third row of seven cells these
            // are 6, 7 and 8, and value() answers the two past the end with empty cells.
            const Celula c[3] = {celulas.value(3 * (n - 1)), celulas.value(3 * (n - 1) + 1),
                                 celulas.value(3 * (n - 1) + 2)};
            // Both generators have the same parameters, so one call below serves either; `dado` is
            // the barcode for one and the price text for the other.
            const auto gera = tipo == TipoProduto::CodBarras ? GeraEtiquetaCodBarrasZebra : GeraEtiquetaPrecoZebra;
            gera(pasta, c[0].titulo, c[0].dado, c[1].titulo, c[1].dado, c[2].titulo, c[2].dado, QString::number(n));
        },
        device);
}

} // namespace nvx::labels::BibZebra
