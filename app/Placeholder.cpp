namespace brisko::app {}
