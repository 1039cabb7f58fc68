#include "compose/frmxqpai.h"

namespace xq {

frmXqpai::frmXqpai(QWidget *parent) : QWidget(parent)
{
    setFixedSize(800, 600);
}

} // namespace xq
