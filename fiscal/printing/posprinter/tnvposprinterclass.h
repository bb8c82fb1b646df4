#pragma once
// The base of the receipt-printer dialects: the command table, the column ratios,
// the tags the dialect cannot print, and the commands built from the printer's
// configuration. The bare base is the plain-text printer (no commands at all).
#include "fiscal/printing/posprinter/posprintertipos.h"
#include "fiscal/printing/posprinter/tnvposcomandos.h"

#include <QString>
#include <QStringList>

namespace nvx::posprinter {

class TNvPosPrinter;

struct TNvPosRazaoColunaFonte {
    double Condensada = 0.75;
    double Expandida = 2.0;
};

class TNvPosPrinterClass {
public:
    explicit TNvPosPrinterClass(TNvPosPrinter& posPrinter);
    virtual ~TNvPosPrinterClass() = default;

    TNvPosComandos Cmd;
    TNvPosRazaoColunaFonte RazaoColunaFonte;
    QStringList TagsNaoSuportadas;
    QString ModeloStr = QStringLiteral("Texto");

    virtual void AntesDecodificar(QByteArray&) {}
    virtual void AdicionarBlocoResposta(const QByteArray&) {}
    virtual void DepoisDecodificar(QByteArray&) {}
    // Whether the dialect translates the tag itself (none of ours does).
    virtual bool TraduzirTag(const QByteArray&, QByteArray&) { return false; }
    virtual bool TraduzirTagBloco(const QByteArray&, const QByteArray&, QByteArray&) { return false; }

    virtual QByteArray ComandoCodBarras(const QByteArray& tag, const QByteArray& codigo);
    virtual QByteArray ComandoQrCode(const QByteArray& codigo);
    virtual QByteArray ComandoEspacoEntreLinhas(int espaco);
    virtual QByteArray ComandoPaginaCodigo(TNvPosPaginaCodigo pagina);
    virtual QByteArray ComandoGaveta(int numGaveta);
    virtual QByteArray ComandoInicializa();
    virtual QByteArray ComandoPuloLinhas(int linhas);
    virtual QByteArray ComandoFonte(TNvPosTipoFonte tipo, bool ligar);
    virtual QByteArray ComandoConfiguraModoPagina();
    virtual QByteArray ComandoPosicionaModoPagina(int x, int y);
    virtual void Configurar();
    virtual QByteArray ComandoImprimirImagemRasterStr(const QByteArray& raster, int largura, int altura);
    virtual QByteArray ComandoLogo();

protected:
    // The barcode command of the Epson family; `comSubconjunto` puts the Code 128
    // subset in front (and packs Code 128C digits), else every Code 128 is sent as is.
    QByteArray CodBarrasFormatoEpson(const QByteArray& tag, const QByteArray& codigo, bool comSubconjunto);
    // A picture as 24-dot column bands (ESC *), the width announced being the
    // width of the columns sent.
    QByteArray ImagemModoColunas(const QByteArray& raster, int largura, int altura);
    // The number the two logo key codes write as characters, or `padrao`.
    int NumeroKeyCodes(int padrao) const;
    // The key code, an ASCII digit counting as its value.
    static quint8 KeyCodeDigito(quint8 kc);

    TNvPosPrinter& fpPosPrinter;
};

// Little-endian numbers of the commands.
QByteArray le16(int v);
QByteArray le32(qint64 v);

} // namespace nvx::posprinter
