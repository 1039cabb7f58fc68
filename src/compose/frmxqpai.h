#pragma once
#include <QWidget>

namespace xq {

// The main screen: idle home screen and shooting screen.
class frmXqpai : public QWidget {
    Q_OBJECT
public:
    explicit frmXqpai(QWidget *parent = nullptr);
};

} // namespace xq
