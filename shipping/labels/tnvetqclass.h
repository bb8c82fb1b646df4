#pragma once
// The label-language writer base: the settings every language shares, the
// label-start and label-end blocks, and the commands a language may redefine.
#include "shipping/labels/tnvetqtipos.h"
#include <QByteArray>
#include <QString>

class QIODevice;

namespace nvx::labels {

class TNvETQ;
class ENvETQ;

class TNvETQClass {
public:
    // Only the engine creates writers: any other owner raises ENvETQ.
    explicit TNvETQClass(const TNvETQ* owner);
    virtual ~TNvETQClass() = default;
    TNvETQClass(const TNvETQClass&) = delete;
    TNvETQClass& operator=(const TNvETQClass&) = delete;

    TNvETQPaginaCodigo PaginaDeCodigo = pceNone;
    TNvETQUnidade Unidade = etqDecimoDeMilimetros;
    int Temperatura = 10;
    int Velocidade = -1;
    TNvETQDPI DPI = dpi203;
    int Avanco = 0;
    TNvETQBackFeed BackFeed = bfNone;
    bool LimparMemoria = true;
    TNvETQOrigem Origem = ogNone;
    QString ModeloStr;
    int LimiteCopias = 999;

    // `valor`, given in `Unidade`, in the target unit, rounded to the nearest
    // integer with halves to even (at 203 dpi, 475 tenths of millimetre are 380 dots).
    int ConverterMedida(TNvETQUnidade alvo, int valor) const;

    virtual QByteArray ComandoAbertura();
    virtual QByteArray ComandoBackFeed();
    virtual QByteArray ComandoSistemaMedida();
    virtual QByteArray ComandoTemperatura();
    virtual QByteArray ComandoPaginaDeCodigo();
    virtual QByteArray ComandoTamanhoPixel();
    virtual QByteArray ComandoOrigemCoordenadas();
    virtual QByteArray ComandoVelocidade();
    // The line breaks of a whole label in the language's own form (LF here).
    virtual QByteArray TratarComandoAntesDeEnviar(const QByteArray& comando);
    virtual QByteArray ComandoLimparMemoria();
    // Checks 1 <= copias <= LimiteCopias.
    virtual QByteArray ComandoCopias(int copias);
    virtual QByteArray ComandoImprimir();
    virtual QByteArray ComandoAvancarEtiqueta(int avanco);
    virtual QByteArray ComandosIniciarEtiqueta();
    virtual QByteArray ComandosFinalizarEtiqueta(int copias, int avanco);

    // Field records; `texto` and `dados` arrive already reduced to printable ASCII.
    virtual QByteArray ComandoImprimirTexto(TNvETQOrientacao orientacao, const QString& fonte, int multiplicadorH,
                                            int multiplicadorV, int vertical, int horizontal,
                                            const QByteArray& texto, int subFonte, bool imprimirReverso);
    virtual QByteArray ComandoImprimirBarras(TNvETQOrientacao orientacao, const QString& tipoBarras,
                                             int larguraBarraLarga, int larguraBarraFina, int vertical,
                                             int horizontal, const QByteArray& dados, int alturaCodBarras,
                                             TNvETQBarraExibeCodigo exibeCodigo);
    virtual QByteArray ComandoImprimirImagem(int multiplicadorImagem, int vertical, int horizontal,
                                             const QString& nomeImagem);
    virtual QByteArray ComandoCarregarImagem(QIODevice& stream, const QString& nomeImagem, bool flipped,
                                             const QString& tipo);

protected:
    // "Metodo: <name> não implementada em: <ModeloStr>".
    ENvETQ naoImplementado(const char* metodo) const;
    // The non-empty commands joined by CR LF.
    static QByteArray junta(std::initializer_list<QByteArray> comandos);
};

} // namespace nvx::labels
