#pragma once

class QWidget;

// Places a window so that it stands in the middle of the primary screen's
// free area, as a window that asks to be centred on the screen expects.
void moveToScreenCenter(QWidget *window);
