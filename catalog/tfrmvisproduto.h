#pragma once
#include "core/forms/tfrmbase.h"
#include "platform/net/httpsclient.h"

#include <QImage>
#include <QString>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace nvx::catalog {

// "Ficha do Produto": one product of DM->LvEst as a sheet, with its cover and
// synopsis fetched from the catalog web host (installation setting
// "Catalogo/EnderecoWeb"; without it no request is made). Its openers fill the labels
// of their own screen; the used-book market export keeps a hidden one to read
// synopses.
class TFrmVisProduto : public nvx::core::TFrmBase {
public:
    explicit TFrmVisProduto(QWidget* parent = nullptr);

    // The cover's address: the used-book picture for status "U" or "S", the new
    // book's otherwise; empty when a code it needs is not a plain code.
    void Acha_LinkImg(const QString& isbn, const QString& status, const QString& nbook);
    // The cover into Capa; false only when the request failed (or had no address).
    bool MostraImg();
    void AjustaImg();
    // `bmp` (24-bit pixels) resampled to fit `largura` x `altura`, keeping its
    // proportions, in 16.16 fixed point.
    static QImage RedimensionaBmp(const QImage& bmp, int largura, int altura);
    void Acha_LinkSin(const QString& isbn);
    // The synopsis into the memo; true when a text came.
    bool BaixaSinopse();
    // The synopsis, trying the other form of the ISBN when the first gives nothing.
    void IncluiSinopse(const QString& isbn);
    static QString Isbn2(const QString& isbn);

    QString LinkImg, LinkSin;
    QImage Imagem; // the cover shown, null when none

    QLabel* Capa;
    QLabel* DBNbook;
    QLabel* DBISBN;
    QLabel* DBTitle;
    QLabel* LblEditora;
    QLabel* DBEdition;
    QLabel* DBAno;
    QLabel* DBQtPag;
    QLabel* DBAuthor;
    QLabel* LblSubj1;
    QLabel* LblEst;
    QLabel* LblSt;
    QLabel* LblPreco;
    QPlainTextEdit* Sinopse;
    QPushButton* BtnOK;

private:
    void monta();
    // GET of a path of the host, at most `limite` bytes; false on any failure.
    bool baixa(const QString& endereco, qint64 limite, QByteArray& corpo);
    nvx::net::HttpsClient http_;
};

// What an opener shows in the card besides the product's own columns.
struct TextosFicha {
    QString mensagem; // shown when the cover cannot be fetched
    QString editora, espec, status, estoque, preco;
};

// The opener protocol for the current row of DM->LvEst: the cover, then (when the
// request worked) the synopsis and the opener's texts, and the card shown modally.
void AbreFichaProduto(const TextosFicha& textos, QWidget* parent = nullptr);

} // namespace nvx::catalog
