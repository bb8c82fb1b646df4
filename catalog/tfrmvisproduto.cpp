/*
 * Shows one product as a card, with a cover picture and a synopsis downloaded from a configurable
 * web host. AbreFichaProduto drives it: the form copies the current row of DM->LvEst into its
 * labels, then an Acha_ method sets an address and MostraImg or BaixaSinopse fetches it through
 * baixa. An empty address stands for "nothing to fetch" and counts as a failed download. The cover
 * comes first and decides whether the card opens at all; a missing synopsis does not stop it.
 */
#include "catalog/tfrmvisproduto.h"
#include "core/bib/bib_codigos.h"
#include "core/forms/componentes.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/tdm.h"
#include "platform/base/installsettings.h"
#include "platform/base/utf8.h"
#include "platform/base/windows1252.h"
#include "platform/db/connection.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"

#include <QBuffer>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>

namespace nvx::catalog {

using core::DM;

namespace {

// Size limits for the downloaded bodies, 5242880 bytes for the cover and 262144 for the synopsis,
// handed to each request by baixa.
constexpr qint64 kLimiteCapa = 5 * 1024 * 1024;
constexpr qint64 kLimiteSinopse = 256 * 1024;
constexpr long kTempoConexao = 5;
constexpr long kTempoTotal = 10;

// Matches anywhere in the text, so a pattern meant for the whole text must carry its own ^ and $.
bool casa(const char* padrao, const QString& texto)
{
    return QRegularExpression(QString::fromLatin1(padrao)).match(texto).hasMatch();
}

// An ISBN or barcode enters an address only as 8 to 14 digits (ten may end in "X").
bool isbnValido(const QString& isbn)
{
    return casa("^[0-9]{8,14}$", isbn) || casa("^[0-9]{9}X$", isbn);
}

// A slash is encoded too, so the result remains one segment of the path.
QString segmento(const QString& s)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(s));
}

// The host's address, ending with "/"; empty when the installation names none.
QString enderecoWeb()
{
    QString e = installSettings().value(QStringLiteral("Catalogo/EnderecoWeb")).trimmed();
    if (!e.isEmpty() && !e.endsWith(QLatin1Char('/')))
        e += QLatin1Char('/');
    return e;
}

// Files are grouped in folders by the last three characters of the ISBN: "img/" with 9788512345678
// gives img/678/9788512345678.jpg after the base. Without a base address or with an ISBN of the
// wrong form the result is empty, which baixa refuses without a request.
QString linkLivro(const char* pasta, const QString& isbn, const char* extensao)
{
    const QString base = enderecoWeb();
    if (base.isEmpty() || !isbnValido(isbn))
        return QString();
    return base + QLatin1String(pasta) + segmento(isbn.right(3)) + QLatin1Char('/') + segmento(isbn)
        + QLatin1String(extensao);
}

// With titulo, a caption 110 wide goes at x and the value starts at x + 115; without it the value
// itself starts at x. Only the value label is returned.
QLabel* rotulo(QWidget* pai, const char* nome, const char* titulo, const char* inicial, int x, int y, int w)
{
    if (titulo)
        core::CriaRotulo(pai, "", titulo)->setGeometry(x, y, 110, 18);
    QLabel* l = core::CriaRotulo(pai, nome, inicial);
    l->setGeometry(titulo ? x + 115 : x, y, w, 18);
    return l;
}

} // namespace

TFrmVisProduto::TFrmVisProduto(QWidget* parent)
    : TFrmBase(parent)
{
    monta();
    http_.setRedirecionamentos(3);
    http_.setTempoConexao(kTempoConexao);
    // The one client serves both cover and synopsis, so cookies set by the first answer are
    // available to the second request.
    http_.setGuardaCookies(true);
}

void TFrmVisProduto::monta()
{
    setObjectName(QStringLiteral("FrmVisProduto"));
    setWindowTitle(u8("Ficha do Produto"));
    resize(934, 542);
    Capa = new QLabel(this);
    Capa->setObjectName(QStringLiteral("Capa"));
    Capa->setGeometry(8, 8, 400, 520);
    const int x = 420;
    DBNbook = rotulo(this, "DBNbook", "Código:", "", x, 8, 200);
    DBISBN = rotulo(this, "DBISBN", "ISBN/Cod Barras:", "", x, 30, 200);
    DBTitle = rotulo(this, nullptr, nullptr, "", x, 52, 500);
    DBTitle->setObjectName(QStringLiteral("DBTitle"));
    DBTitle->setWordWrap(true);
    DBTitle->setGeometry(x, 52, 500, 40);
    LblEditora = rotulo(this, "LblEditora", "Editora:", "", x, 96, 380);
    DBEdition = rotulo(this, "DBEdition", "Edição:", "", x, 118, 80);
    DBAno = rotulo(this, "DBAno", "Ano:", "", x + 200, 118, 80);
    DBQtPag = rotulo(this, "DBQtPag", "Qt Páginas:", "", x, 140, 80);
    DBAuthor = rotulo(this, "DBAuthor", "Autor:", "", x, 162, 380);
    LblSubj1 = rotulo(this, "LblSubj1", "Espec:", "", x, 184, 380);
    LblEst = rotulo(this, "LblEst", "Estoque:", "Disp: 0", x, 206, 380);
    LblSt = rotulo(this, "LblSt", "Status", "", x, 228, 380);
    LblPreco = rotulo(this, "LblPreco", "Preço:", "0,00", x, 250, 100);
    LblPreco->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    core::CriaRotulo(this, "LbSinopse", "Sinopse:")->setGeometry(x, 276, 100, 18);
    Sinopse = new QPlainTextEdit(u8("Sinopse"), this);
    Sinopse->setObjectName(QStringLiteral("Sinopse"));
    Sinopse->setReadOnly(true);
    Sinopse->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Sinopse->setGeometry(x, 296, 500, 200);
    BtnOK = core::CriaBotao(this, "BtnOK", "&OK", 9);
    BtnOK->setGeometry(840, 505, 80, 26);
    connect(BtnOK, &QPushButton::clicked, this, [this] { setModalResult(ui::mrOk); });

    // The labels get a copy of the row as it stands now and do not follow later moves of LvEst.
    // Without DM or a current row they stay blank; the publisher, subject, stock, status and price
    // labels are left to the opener.
    if (DM && DM->LvEst.active() && !DM->LvEst.isEmpty()) {
        db::Query& lv = DM->LvEst;
        const auto c = [&lv](const char* n) { return lv[QString::fromLatin1(n)].asString(); };
        DBNbook->setText(c("NBOOK"));
        DBISBN->setText(c("ISBN1"));
        DBTitle->setText(c("TITLE"));
        DBEdition->setText(c("EDITION"));
        DBAno->setText(c("ANO"));
        DBQtPag->setText(c("QTPAG"));
        DBAuthor->setText(c("AUTHOR"));
    }
}

// corpo is emptied first, so it never keeps an older download after a failure. Only a status from
// 200 to 299 succeeds, and such an answer may still have an empty body, which callers check for
// themselves.
bool TFrmVisProduto::baixa(const QString& endereco, qint64 limite, QByteArray& corpo)
{
    corpo.clear();
    if (endereco.isEmpty())
        return false;
    const net::HttpsClient::Cabecalhos cabecalhos = {
        {"Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"},
        {"User-Agent", "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV2"},
    };
    net::RespostaHttp r;
    if (!http_.requisita("GET", endereco, cabecalhos, QByteArray(), r, nullptr, limite, kTempoTotal)
        || r.status < 200 || r.status >= 300)
        return false;
    corpo = r.corpo;
    return true;
}

void TFrmVisProduto::Acha_LinkImg(const QString& isbn, const QString& status, const QString& nbook)
{
    LinkImg.clear();
    // Statuses other than U and S use the address built from the ISBN; nbook matters only for the
    // used-book picture.
    if (status != QLatin1String("U") && status != QLatin1String("S")) {
        LinkImg = linkLivro("img/", isbn.trimmed(), ".jpg");
        return;
    }
    const QVariant v = DM->connection().scalar(QStringLiteral("select codigo from base"));
    const QString codigo = db::Field::isBlank(v) ? QString() : v.toString().trimmed();
    const QString base = enderecoWeb();
    // Both codes become parts of the path, so codigo must be digits only and nbook letters and
    // digits only; otherwise LinkImg stays empty. Codes 12 and A77 give usados/12/A77.jpg after
    // the base.
    if (base.isEmpty() || !casa("^[0-9]+$", codigo) || !casa("^[A-Za-z0-9]+$", nbook.trimmed()))
        return;
    LinkImg = base + QStringLiteral("usados/") + segmento(codigo) + QLatin1Char('/') + segmento(nbook.trimmed())
        + QStringLiteral(".jpg");
}

// The result tells whether the request worked, not whether there is a picture: an empty or
// unreadable body still returns true, with Capa blank and Imagem null.
bool TFrmVisProduto::MostraImg()
{
    Capa->clear();
    Imagem = QImage();
    QByteArray corpo;
    if (!baixa(LinkImg, kLimiteCapa, corpo)) {
        LinkImg.clear();
        return false;
    }
    if (!corpo.isEmpty()) {
        QBuffer buffer(&corpo);
        buffer.open(QIODevice::ReadOnly);
        QImageReader leitor(&buffer, "jpeg");
        leitor.setAllocationLimit(64); // MB: a picture that claims more is refused
        Imagem = leitor.read();
        if (Imagem.isNull())
            LinkImg.clear();
        else
            AjustaImg();
    }
    return true;
}

// Height is tested first: 600 x 800 becomes 390 x 520, since 600 / 800 * 520 = 390. A picture up
// to 520 high but wider than 400 is brought to 400 wide, so 800 x 400 becomes 400 x 200; smaller
// ones keep their size.
void TFrmVisProduto::AjustaImg()
{
    const int h = Imagem.height(), w = Imagem.width();
    if (h > 520)
        Imagem = RedimensionaBmp(Imagem, int(double(w) / h * 520), 520);
    else if (w > 400)
        Imagem = RedimensionaBmp(Imagem, 400, int(double(h) / w * 400));
    Capa->setPixmap(QPixmap::fromImage(Imagem));
    // The label takes the size the resampler really produced, which integer rounding can make
    // differ from the one asked for.
    Capa->resize(Imagem.size());
}

QImage TFrmVisProduto::RedimensionaBmp(const QImage& bmp, int largura, int altura)
{
    // The pixel loop below counts on exactly three bytes per pixel.
    const QImage src = bmp.convertToFormat(QImage::Format_RGB888);
    const qint64 W = src.width(), H = src.height();
    if (W < 1 || H < 1 || largura < 1 || altura < 1)
        return bmp;
    // a is the width that goes with the full requested height, b the height that goes with the
    // full requested width. For 1000 x 500 into 400 x 400, a = 800 exceeds 400, so the result is
    // 400 wide and b = 200 high.
    const qint64 a = W * altura / H;
    const qint64 b = H * largura / W;
    const qint64 rw = a > largura ? largura : a;
    const qint64 rh = a > largura ? b : altura;
    // A very thin picture can round down to nothing: 5000 x 5 into 400 x 400 gives b = 2000 / 5000
    // = 0, and the original is returned unscaled.
    if (rw < 1 || rh < 1)
        return bmp;
    // Each product-then-quotient in one step, 64-bit, rounded to the nearest.
    const auto divArred = [](qint64 num, qint64 den) { return (num + den / 2) / den; };
    // Source distance per output pixel, with 65536 standing for one pixel: from 1001 columns to
    // 400 the step is 1000 * 65536 / 400 = 163840, or 2.5 pixels.
    const qint64 passoX = divArred((W - 1) * 65536, rw);
    const qint64 passoY = divArred((H - 1) * 65536, rh);
    QImage dst(int(rw), int(rh), QImage::Format_RGB888);
    qint64 sy = 0;
    for (int y = 0; y < rh; ++y, sy += passoY) {
        // Rounded steps can add up past the edge when enlarging, hence the clamp; the last row is
        // paired with itself because there is none below it. Columns are treated the same way.
        const int l1 = int(std::min<qint64>(sy / 65536, H - 1));
        const int l2 = l1 + 1 < H ? l1 + 1 : l1;
        const uchar* row1 = src.constScanLine(l1);
        const uchar* row2 = src.constScanLine(l2);
        // z2 weighs the lower row and iz2 the upper one; together they make 65537, one more than a
        // whole.
        const qint64 z2 = (sy % 65536) + 1;
        const qint64 iz2 = 65536 - (sy % 65536);
        uchar* out = dst.scanLine(y);
        qint64 sx = 0;
        for (int x = 0; x < rw; ++x, sx += passoX) {
            const qint64 px = std::min<qint64>(sx / 65536, W - 1);
            const qint64 px2 = px + 1 < W ? px + 1 : px;
            const qint64 f = sx % 65536;
            // Splits each row's weight between left and right pixel, the left one by subtraction
            // so that no part is lost to rounding. A quarter of the way across with no vertical
            // offset gives w2 = 16384, w1 = 49152, w4 = 0 and w3 = 1, again 65537 in all.
            const qint64 w2 = divArred(f * iz2, 65536);
            const qint64 w1 = iz2 - w2;
            const qint64 w4 = divArred(f * z2, 65536);
            const qint64 w3 = z2 - w4;
            for (int c = 0; c < 3; ++c)
                out[x * 3 + c] = uchar(std::min<qint64>(
                    255, (row1[px * 3 + c] * w1 + row1[px2 * 3 + c] * w2 + row2[px * 3 + c] * w3
                          + row2[px2 * 3 + c] * w4)
                             >> 16));
        }
    }
    return dst;
}

void TFrmVisProduto::Acha_LinkSin(const QString& isbn)
{
    LinkSin = linkLivro("sin/", isbn.trimmed(), ".txt");
}

// On failure or an empty body the memo is left as it was.
bool TFrmVisProduto::BaixaSinopse()
{
    QByteArray corpo;
    if (!baixa(LinkSin, kLimiteSinopse, corpo) || corpo.isEmpty())
        return false;
    // Windows-1252 unless the text says otherwise by its byte-order mark.
    const auto bom = QStringConverter::encodingForData(corpo);
    QString texto;
    if (bom) {
        QStringDecoder d(*bom);
        texto = d.decode(corpo);
        if (texto.startsWith(QChar(0xFEFF)))
            texto.remove(0, 1);
    } else {
        texto = fromWindows1252(corpo);
    }
    // Turns CR LF line ends into plain LF.
    texto.remove(QLatin1Char('\r'));
    Sinopse->setPlainText(texto);
    return true;
}

// LinkSin ends up holding the last address tried. If neither form brings a text, the memo keeps
// the word monta() put there.
void TFrmVisProduto::IncluiSinopse(const QString& isbn)
{
    Acha_LinkSin(isbn);
    if (BaixaSinopse())
        return;
    const QString outro = Isbn2(isbn.trimmed());
    if (outro.isEmpty())
        return;
    Acha_LinkSin(outro);
    BaixaSinopse();
}

// Lengths other than 10 and 13 have no second form and give an empty string, which spares
// IncluiSinopse the second attempt.
QString TFrmVisProduto::Isbn2(const QString& isbn)
{
    return isbn.size() == 10 || isbn.size() == 13 ? Bib::OutraFormaISBN(isbn) : QString();
}

// Needs DM to exist; with LvEst closed or empty it returns without showing anything.
void AbreFichaProduto(const TextosFicha& textos, QWidget* parent)
{
    db::Query& lv = DM->LvEst;
    if (!lv.active() || lv.isEmpty())
        return;
    core::Ampulheta ampulheta;
    TFrmVisProduto f(parent);
    const QString isbn = lv[QStringLiteral("ISBN1")].asString();
    f.Acha_LinkImg(isbn, lv[QStringLiteral("STATCD")].asString().trimmed(), lv[QStringLiteral("NBOOK")].asString());
    if (!f.MostraImg()) {
        // The wait indicator is switched off before the message, as before showModal() below,
        // because both wait for the user.
        ampulheta.desliga();
        ui::showMessage(textos.mensagem);
        return;
    }
    f.IncluiSinopse(isbn);
    f.LblEditora->setText(textos.editora);
    f.LblSubj1->setText(textos.espec);
    f.LblSt->setText(textos.status);
    // A null text keeps the default from monta(), "Disp: 0" here and "0,00" for the price, while
    // an empty but non-null one blanks the label.
    if (!textos.estoque.isNull())
        f.LblEst->setText(textos.estoque);
    if (!textos.preco.isNull())
        f.LblPreco->setText(textos.preco);
    ampulheta.desliga();
    f.showModal();
}

} // namespace nvx::catalog
